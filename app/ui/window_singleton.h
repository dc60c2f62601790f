#pragma once
// The singletons of the Tideglass QML module are one per engine, so one per
// window: the instance that belongs to the window showing an object.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace tideglass::ui {

// Null when object is not shown by a QML engine.
template <typename Singleton>
QPointer<Singleton> windowSingleton(const QObject* object, const char* typeName)
{
    QQmlEngine* engine = qmlEngine(object);
    if (!engine)
        return nullptr;
    return engine->singletonInstance<Singleton*>(qmlTypeId("Tideglass", 1, 0, typeName));
}

} // namespace tideglass::ui
