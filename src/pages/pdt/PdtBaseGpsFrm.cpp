/*
 * Binds a page of GPS reporting settings to their block in the image and corrects the report
 * number after typing. The correction runs when the edit loses focus, or at saving if the text is
 * still marked as modified. A number that was only loaded and not typed over is left as it is.
 */
#include "pages/pdt/PdtBaseGpsFrm.h"

#include "codeplug/areas/PdtPanelRecords.h"
#include "common/Globals.h"
#include "common/controls/SubEdit.h"
#include "ui/PageForm.h"

#include <QComboBox>

#include <algorithm>
#include <cstdlib>

namespace {

using G = PDT_GPS_INFO;

constexpr int kZones = 26; // GMT-12 .. GMT+13, index 12 = GMT

// Index 0 gives GMT-12, 12 gives GMT and 25 gives GMT+13; the sign is added by hand because the
// hours are printed as an absolute value.
QString ZoneText(int index) {
    const int hours = index - 12;
    if (hours == 0) {
        return QStringLiteral("GMT");
    }
    return QStringLiteral("GMT%1%2").arg(QChar(hours > 0 ? u'+' : u'-')).arg(std::abs(hours));
}

} // namespace

CPdtBaseGpsFrm::CPdtBaseGpsFrm() : CFieldPage(1131_txt, 0, {PDT_GPS_SETTINGS}) {
    CPageForm form(this);
    form.Group(15201, 1131_txt);
    form.Combo(kTimeZone, kTimeZoneLabel, 872_txt, Bind::Index(VORL_FIELD(G, timeZone)));
    form.SpinEdit(kUpdateTime, kUpdateSpin, kUpdateLabel, 81741_txt,
                  Bind::Number(VORL_FIELD(G, updateTime), 0, 250))
        .Chars(QStringLiteral("0123456789"), 3);
    form.Check(kReportState, 1133_txt, Bind::Check(VORL_FIELD(G, reportState)));
    form.Edit(kReportNumber, kReportNumberLabel, 81742_txt,
              Bind::Number(VORL_FIELD(G, reportNumber), 0, 99999999))
        .Chars(QStringLiteral("0123456789"), 8);
    form.Buttons(kClose, 90008_txt);

    auto* number = Ctrl<CSubEdit>(kReportNumber);
    connect(number, &CSubEdit::KillFocus, this, [this, number] {
        if (number->isModified()) {
            CheckReportNumber();
            // Clearing the mark keeps the Saving step from checking the same number a second time.
            number->setModified(false);
        }
    });
}

void CPdtBaseGpsFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        auto* zones = Ctrl<QComboBox>(kTimeZone);
        zones->clear();
        for (int i = 0; i < kZones; ++i) {
            // Items are added in index order, so the item's position, its data and the zone index
            // are the same number.
            zones->addItem(ZoneText(i), i);
        }
    } else if (step == PageStep::Saving && Ctrl<CSubEdit>(kReportNumber)->isModified()) {
        CheckReportNumber(); // typed, and the page left without leaving the edit
    }
}

// A report number is a PDT number: an empty or lower number becomes the lowest, a higher one the highest.
void CPdtBaseGpsFrm::CheckReportNumber() {
    auto* edit = Ctrl<CSubEdit>(kReportNumber);
    // An empty text reads as 0 and is raised to 32820200, as is 123; 90000000 is lowered to
    // 80089999.
    const unsigned long long typed = edit->text().toULongLong();
    edit->setText(QString::number(std::clamp<unsigned long long>(typed, kLowestNumber, kHighestNumber)));
}
