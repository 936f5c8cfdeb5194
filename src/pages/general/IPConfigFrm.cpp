/*
 * Carries three IP addresses between the codeplug and three address edits. The edits get no
 * binding in the constructor; PageRules copies each address octet by octet, as four one-byte
 * fields. Loading and saving walk the same AddressFields table, so each control is written back to
 * the bytes it was read from.
 */
#include "pages/general/IPConfigFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/controls/IpAddressEdit.h"
#include "ui/PageForm.h"

#include <array>

namespace {

// The three addresses: control and the first of its four bytes.
struct AddressField {
    int control;
    // The other three bytes are found by counting up from this one, so the octets must lie next to
    // each other.
    FieldAt first;
};

const std::array<AddressField, 3>& AddressFields() {
    static const std::array<AddressField, 3> fields = {{
        {CIPConfigFrm::kAddress, VORL_FIELD(IP_CONFIG_INFO, address[0])},
        {CIPConfigFrm::kMask, VORL_FIELD(IP_CONFIG_INFO, mask[0])},
        {CIPConfigFrm::kGateway, VORL_FIELD(IP_CONFIG_INFO, gateway[0])},
    }};
    return fields;
}

FieldAt Octet(FieldAt first, size_t i) {
    return FieldAt{first.offset + i, 1};
}

} // namespace

CIPConfigFrm::CIPConfigFrm() : CFieldPage(1027_txt, 0, {IP_CONFIG_SETTINGS}) {
    CPageForm form(this);
    form.Group(1901, 1027_txt);
    form.Control(new CIpAddressEdit, kAddress, kAddressLabel, 1024_txt);
    form.Control(new CIpAddressEdit, kMask, kMaskLabel, 1025_txt);
    form.Control(new CIpAddressEdit, kGateway, kGatewayLabel, 1026_txt);
    form.Buttons();
}

void CIPConfigFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // The page offers no help.
        PageText::Show(this, {kHelp}, false);
        break;
    case PageStep::Loaded:
        for (const AddressField& f : AddressFields()) {
            CIpAddressEdit::Octets octets{};
            for (size_t i = 0; i < octets.size(); ++i) {
                octets[i] = static_cast<uint8_t>(FieldBinding::Read(Octet(f.first, i), Store()));
            }
            Ctrl<CIpAddressEdit>(f.control)->SetOctets(octets);
        }
        break;
    case PageStep::Saving:
        for (const AddressField& f : AddressFields()) {
            const CIpAddressEdit::Octets octets = Ctrl<CIpAddressEdit>(f.control)->GetOctets();
            for (size_t i = 0; i < octets.size(); ++i) {
                FieldBinding::Write(Octet(f.first, i), octets[i], Store());
            }
        }
        break;
    case PageStep::Saved:
        break;
    }
}
