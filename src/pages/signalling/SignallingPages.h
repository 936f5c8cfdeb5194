#pragma once

#include <vector>

class CSettingsPage;

// The signalling pages of this library, by page class.
namespace SignallingPages {

struct Row {
    const char* pageClass; // the class's own name, from its meta-object
    CSettingsPage* (*create)();
};

const std::vector<Row>& Rows();

} // namespace SignallingPages
