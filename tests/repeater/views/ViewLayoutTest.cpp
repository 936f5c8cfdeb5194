// The rows of the general and fan views as a user sees them in a large and in a small window: each caption on
// the line of its field and close to it, the rows together at the top of the page.
#include "ViewFixture.h"

#include "repeater/views/FanView.h"
#include "repeater/views/GeneralView.h"

#include <QLabel>

#include <functional>

namespace {

struct Row {
    int caption;
    int field;
};

struct ViewRows {
    const char* name;
    std::function<QWidget*()> make;
    std::vector<Row> rows;
};

QRect Within(const QWidget* view, const QWidget* child) {
    return QRect(child->mapTo(view, QPoint(0, 0)), child->size());
}

} // namespace

TEST_F(RepeaterViewFixture, CaptionsStandNextToTheirFieldsAndTheRowsKeepTogether) {
    const ViewRows views[] = {
        {"fan",
         [] { return new FanView; },
         {{3471, 3481}, {3472, 3482}, {3470, 3480}, {3473, 3483}, {3474, 3577}}},
        {"general",
         [] { return new GeneralView; },
         {{3237, 3000}, {3238, 3006}, {3240, 3002}, {3241, 3003}, {3242, 3004}, {3243, 3005}}},
    };
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        for (const ViewRows& v : views) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(size.width()));
            std::unique_ptr<QWidget> view(v.make());
            view->resize(size);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            int previousBottom = 0;
            for (const Row& row : v.rows) {
                const QRect caption = Within(view.get(), Control<QLabel>(view.get(), row.caption));
                const QRect field = Within(view.get(), Control<QWidget>(view.get(), row.field));
                EXPECT_LE(std::abs(caption.center().y() - field.center().y()), 4) << row.caption;
                EXPECT_LT(field.left() - caption.right(), 200) << row.caption;
                EXPECT_GE(field.left(), caption.right()) << row.caption;
                if (previousBottom > 0) {
                    EXPECT_LT(field.top() - previousBottom, 16) << "a gap above " << row.field;
                }
                previousBottom = field.bottom();
            }
        }
    }
}
