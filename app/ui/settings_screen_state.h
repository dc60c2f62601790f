#pragma once
// The Settings screen's state: the catalogue address, checked before it is
// stored, and put in force at once.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)
    Q_PROPERTY(bool builtInInForce READ builtInInForce NOTIFY addressChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit SettingsScreenState(QObject* parent = nullptr) : QObject(parent) {}

    // The origin in force.
    QString address() const;
    bool builtInInForce() const;
    // Why the last address was refused; empty when it was not.
    QString errorText() const { return errorText_; }

    // Stores the address and puts it in force, or refuses it with errorText
    // and changes nothing.
    Q_INVOKABLE bool save(const QString& text);
    // Forgets the stored address: the build's own catalogue is in force again.
    Q_INVOKABLE void useBuiltInCatalogue();

signals:
    void addressChanged();
    void errorTextChanged();
    // The origin in force is another one now: what was read from the old
    // one no longer counts.
    void catalogueChanged();

private:
    void setErrorText(const QString& text);
    void putInForce(const QString& origin);

    QString errorText_;
};

} // namespace tideglass::ui
