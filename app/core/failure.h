#pragma once
// The two kinds of failure the application reports, and the end of work
// that was called off.
//
// AppException is the application's own failure: a plain message, shown as
// "Exception: " followed by it. PlatformError is a failure of a platform
// facility (network, decoder, file system, child process); it keeps its own text.

#include <QString>

#include <exception>
#include <stdexcept>

namespace tideglass {

class Failure : public std::exception {
public:
    explicit Failure(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    virtual QString displayText() const = 0;

protected:
    const QString& text() const { return text_; }

private:
    QString text_;
    QByteArray utf8_;
};

class AppException : public Failure {
public:
    using Failure::Failure;
    QString message() const { return text(); }
    QString displayText() const override { return QStringLiteral("Exception: ") + text(); }
};

class PlatformError : public Failure {
public:
    using Failure::Failure;
    QString displayText() const override { return text(); }
};

// Work that its owner called off: a fetch replaced by another, a transfer
// stopped at quit. It is no PlatformError, so that a handler of platform
// failures never takes it for one.
class Cancelled : public Failure {
public:
    explicit Cancelled(QString text = QStringLiteral("Cancelled")) : Failure(std::move(text)) {}
    QString displayText() const override { return text(); }
};

// The text a screen shows for any failure that reached it.
QString displayTextOf(std::exception_ptr failure);

} // namespace tideglass
