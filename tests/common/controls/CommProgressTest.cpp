/*
 * Drives the transfer progress window and reads the result from the window itself and from the
 * real bar inside it. The text argument, the finishing call and the constructor's flags decide the
 * caption, the window's life and its layout. Each test builds its own parentless windows, so none
 * depends on what another left behind.
 */
#include "common/controls/CommProgress.h"

#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Found by object name, so a renamed bar gives null; the first test asserts on that before using
// it.
QProgressBar* Bar(CCommProgress& window) {
    return window.findChild<QProgressBar*>(QStringLiteral("1481"));
}

TEST(CommProgress, ASingleSpaceKeepsTheCaptionAndAnEmptyTextClearsIt) {
    CCommProgress window(nullptr, false, 14, true, QStringLiteral("Erasing"));
    ASSERT_NE(Bar(window), nullptr);
    EXPECT_EQ(window.Range(), 14);

    window.SetPos(5, QStringLiteral(" "));
    EXPECT_EQ(Bar(window)->value(), 5);
    EXPECT_EQ(window.Caption(), QStringLiteral("Erasing"));

    window.SetPos(6, QString());
    EXPECT_EQ(Bar(window)->value(), 6);
    EXPECT_EQ(window.Caption(), QString());

    // The caption is empty by now, and a space keeps it so instead of bringing "Erasing" back.
    window.SetRange(100, 0, QStringLiteral(" "));
    EXPECT_EQ(window.Range(), 100);
    EXPECT_EQ(window.Caption(), QString());
    window.SetRange(6, 0, QStringLiteral("Environment"));
    EXPECT_EQ(window.Caption(), QStringLiteral("Environment"));
}

TEST(CommProgress, FinishHidesForTheNextTransferOrClosesWhenAsked) {
    CCommProgress keep(nullptr, false, 14, false, QString());
    keep.show();
    keep.Finish();
    EXPECT_FALSE(keep.isVisible());
    keep.show();
    keep.SetPos(3, QStringLiteral(" "));
    EXPECT_TRUE(keep.isVisible());
    EXPECT_EQ(keep.Position(), 3);

    // On the heap, because with WA_DeleteOnClose the window deletes itself.
    QPointer<CCommProgress> closing = new CCommProgress(nullptr, true, 14, true, QString());
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->show();
    closing->Finish();
    QTest::qWait(0);
    // The deletion is a deferred event, which must be delivered before the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

TEST(CommProgress, TheCaptionBandSitsAboveTheBar) {
    CCommProgress banded(nullptr, false, 14, true, QString());
    CCommProgress bare(nullptr, false, 14, false, QString());
    EXPECT_EQ(Bar(banded)->geometry().top(), banded.height() - Bar(banded)->height());
    EXPECT_GT(Bar(banded)->geometry().top(), 0);
    EXPECT_EQ(Bar(bare)->geometry().top(), 0);
    EXPECT_EQ(bare.height(), Bar(bare)->height());
}

} // namespace
