// The record-tree store's walks and the codeplug load over arbitrary file bytes: nothing may crash or hang.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "common/Globals.h"

#include "FuzzModel.h"

#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Walks every list reachable from the root, at most a bounded number of nodes in all.
void WalkTree(RECFILE file, int32_t node, int depth, int& budget) {
    if (depth > 8 || budget <= 0) {
        return;
    }
    for (const int32_t child : RecTreeChildren(file, node, RECTREE_WANT_ANY, 64)) {
        if (--budget <= 0) {
            return;
        }
        uint8_t buffer[512];
        RecTreeDataLength(file, child);
        RecTreeReadData(file, child, buffer, sizeof buffer);
        RecTreeNextSibling(file, child, RECTREE_WANT_DATA);
        RecTreeFirstChild(file, child, RECTREE_WANT_EMPTY);
        WalkTree(file, child, depth + 1, budget);
    }
}

const char* const kPaths[] = {"/",     "/1",    "/2/1/1", "/23/6", "/12/1",  "/20/5/1",
                              "/21/3", "/8/14", "/1/",    "/x",    "/65537", "/-1"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMachineData* image = [] {
        g_strAppDir = QStringLiteral("/nonexistent-vorl-fuzz");
        return new CMachineData();
    }();
    static CMachineData* scratch = new CMachineData();
    static const std::string path = "/tmp/vorl_fuzz_recordtree_" + std::to_string(::getpid()) + ".dat";

    // The store on the bytes as they are.
    {
        CRecFile file(std::vector<uint8_t>(data, data + size));
        for (const char* p : kPaths) {
            RecTreeFindPath(&file, p);
        }
        int budget = 4096;
        WalkTree(&file, kRecTreeRootHandle, 0, budget);
        // Appends and clears on the same bytes.
        const int32_t node = RecTreeFindPath(&file, "/2");
        RecTreeCreateNode(&file, node != 0 ? node : kRecTreeRootHandle, kRecTreeKindChild, 7, 10, 1);
        RecTreeCreateNode(&file, node != 0 ? node : kRecTreeRootHandle, kRecTreeKindSibling, 8, 0, 1);
        if (node != 0) {
            RecTreeClearData(&file, node);
        }
        int32_t walker = RecTreeFirstChild(&file, kRecTreeRootHandle, RECTREE_WANT_ANY);
        for (int i = 0; i < 256 && walker != 0; ++i) {
            walker = RecTreeNextSibling(&file, walker, RECTREE_WANT_ANY);
        }
    }

    // The whole load, with a model and signalling set chosen by the bytes' sum.
    PickModelFromInput(data, size, QStringLiteral("NB305D"));
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    {
        CRecFile file(std::vector<uint8_t>(data, data + size));
        scratch->LoadFromRecordFile(file);
    }
    globals.Restore();
    // Through a file now and then (it copies the whole image twice); always on the first run, so that a
    // single input replayed takes this road too.
    static unsigned runs = 0;
    if (runs++ % 16 == 0) {
        QFile out(QString::fromStdString(path));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
            out.close();
            image->LoadFromFile(QString::fromStdString(path));
            out.remove();
        }
    }
    return 0;
}
