#include "link/RadioDiskPath.h"

#include "platform/RadioDevice.h"

namespace {

RadioDiskPathProvider& Provider() {
    static RadioDiskPathProvider provider;
    return provider;
}

} // namespace

QString FirstRadioDiskPath() {
    if (Provider()) {
        return Provider()();
    }
    return RadioSimSocketFromEnvironment();
}

void SetRadioDiskPathProvider(RadioDiskPathProvider provider) {
    Provider() = std::move(provider);
}
