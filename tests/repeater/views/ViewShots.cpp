// Pictures of the views for a look by eye: written only when VORL_SHOT_DIR names a folder.
#include "ViewFixture.h"

#include "common/ModuleIni.h"
#include "repeater/views/ChannelListView.h"
#include "repeater/views/ChannelView.h"
#include "repeater/views/FanView.h"
#include "repeater/views/GeneralView.h"
#include "repeater/views/InfoView.h"
#include "repeater/views/NetworkView.h"

#include <QDir>

// Checks nothing by itself: it saves one picture for each view and window size. Without the
// variable it is skipped, so an ordinary run writes no files.
TEST_F(RepeaterViewFixture, ViewShots) {
    const QString dir = qEnvironmentVariable("VORL_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "VORL_SHOT_DIR not set";
    }
    // The order matters: the views below pick their channels by position, with 1 saved as the
    // mixed and 2 as the digital one.
    Data().AddChannel(kRepeaterChannelMixed);
    Data().AddChannel(kRepeaterChannelDigital);
    // The base fixture loads no module.ini, and without one the network picture would lack its
    // module groups.
    ModuleIni::Load(folder.WriteText("module.ini", "[MODULE]\naddipsl=1\naddais=1\nsnmp=1\nt3=1\n"));
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } views[] = {
        {"fan", [] { return new FanView; }},
        {"general", [] { return new GeneralView; }},
        {"info", [] { return new InfoView(nullptr); }},
        {"channel_analog", [] { return new ChannelView(0, 0); }},
        {"channel_mixed", [] { return new ChannelView(1, 0); }},
        {"channel_digital", [] { return new ChannelView(2, 0); }},
        {"channel_list", [] { return new ChannelListView; }},
        {"network", [] { return new NetworkView; }},
    };
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        for (const auto& v : views) {
            std::unique_ptr<QWidget> view(v.make());
            view->resize(size);
            view->show();
            // Runs the event loop for a moment so that layout and painting are done before the
            // grab.
            QTest::qWait(50);
            view->grab().save(QDir(dir).filePath(QStringLiteral("%1_%2x%3.png")
                                                     .arg(QLatin1String(v.name))
                                                     .arg(size.width())
                                                     .arg(size.height())));
        }
    }
    // The base TearDown does not free the module keys, so they would otherwise stay for the tests
    // that follow.
    ModuleIni::Free();
}
