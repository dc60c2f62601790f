#pragma once
// The About screen's facts (build settings) and its copy action.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class AboutScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceDisplayName READ sourceDisplayName CONSTANT)
    Q_PROPERTY(QString developerName READ developerName CONSTANT)
    Q_PROPERTY(QString developerWebsite READ developerWebsite CONSTANT)

public:
    explicit AboutScreenState(QObject* parent = nullptr) : QObject(parent) {}

    static QString sourceDisplayName();
    static QString developerName();
    static QString developerWebsite();

    // Puts text on the clipboard, then says "Copied.". The state lives and
    // dies with its screen, so a closed screen copies nothing more.
    Q_INVOKABLE void copy(const QString& text);
};

} // namespace tideglass::ui
