#pragma once

#include <QString>

#include <vector>

class QWidget;

// Choices the user made in a dialog (a folder, addresses, an option), kept in the settings file for the next
// start. A choice the file cannot take is told at once, naming the file and why.
namespace SettingsStore {

struct Setting {
    QString section;
    QString key;
    QString value;
};

// Stores every setting. When one or more could not be stored, the user is told once, over parent; false then.
bool Store(QWidget* parent, const std::vector<Setting>& settings);

} // namespace SettingsStore
