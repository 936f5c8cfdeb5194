#pragma once

#include <QString>

// A control named by its numeric control id (its object name), as built.
template <class T>
T* Named(T* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}
