#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>

namespace quarnix::platform::qt {

// A read-only QML list over one of the models' object lists, typed for QML by its element.
template <class T> QQmlListProperty<T> listOf(QObject* owner, QList<QObject*>* objects) {
    return QQmlListProperty<T>(
        owner, objects,
        [](QQmlListProperty<T>* list) { return static_cast<QList<QObject*>*>(list->data)->size(); },
        [](QQmlListProperty<T>* list, qsizetype index) {
            return static_cast<T*>(static_cast<QList<QObject*>*>(list->data)->at(index));
        });
}

} // namespace quarnix::platform::qt
