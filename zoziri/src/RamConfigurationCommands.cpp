#include "RamConfigurationCommands.h"

#include "CascadeWarningText.h"
#include "RamShapeField.h"
#include "StdText.h"
#include "ZoziriMessages.h"
#include "ZoziriResources.h"

#include "CDialog.h"
#include "CEdit.h"
#include "CStatic.h"
#include "Win32Functions.h"

#include "MdbMessages.h"
#include "NumGeneral.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ZoziriEditor {

namespace {

// The largest value the field takes: its text limit and the upper bound its refusal quotes.
std::uint32_t largest(const RamConfigurationCommands::Field& field)
{
    using CascadeConverter = RamConfigurationCommands::CascadeConverter;
    return field.isDepth ? CascadeConverter::kMaxDepth : CascadeConverter::kMaxWidth;
}

} // namespace

RamConfigurationCommands::RamConfigurationCommands(CascadeConverter& converter, const Fields& fields,
                                                   CStatic& warning, CDialog& owner,
                                                   std::function<void()> shapeChanged)
    : m_converter(converter),
      m_fields(fields),
      m_warning(warning),
      m_owner(owner),
      m_shapeChanged(std::move(shapeChanged))
{
}

void RamConfigurationCommands::restart()
{
    m_refusedTexts.clear();
    for (const Field& field : m_fields)
        field.edit->LimitText(int(NumGeneral::numDigitsInULong(largest(field), 10)));
}

void RamConfigurationCommands::show(std::size_t field)
{
    const UserLayerConfig config = m_converter.getConfig().userLayerConfig;
    const Field& shown = m_fields.at(field);
    shown.edit->SetWindowText(fromStd(NumGeneral::uLongToNumString(config.*shown.value, 10)));
}

void RamConfigurationCommands::showAll()
{
    for (std::size_t field = 0; field < kFieldCount; ++field)
        show(field);
}

std::uint32_t RamConfigurationCommands::readNumber(const CEdit& edit, unsigned short base)
{
    return NumGeneral::numStringToULong(toStd(edit.GetWindowText()), base);
}

std::uint32_t RamConfigurationCommands::readDepth(const CEdit& edit)
{
    return RamShapeField::depth(readNumber(edit, 10));
}

std::uint32_t RamConfigurationCommands::readWidth(const CEdit& edit)
{
    return RamShapeField::width(readNumber(edit, 10));
}

std::uint32_t RamConfigurationCommands::read(std::size_t field) const
{
    const Field& read = m_fields.at(field);
    return read.isDepth ? readDepth(*read.edit) : readWidth(*read.edit);
}

bool RamConfigurationCommands::handOver()
{
    const HWND owner = m_owner.GetSafeHwnd();
    UserLayerConfig requirements = m_converter.getConfig().userLayerConfig;
    for (std::size_t index = 0; index < kFieldCount; ++index) {
        const Field& field = m_fields[index];
        try {
            requirements.*field.value = read(index);
        } catch (const std::out_of_range&) {
            ZoziriMsgBadRangeNumbers(owner, MdbOK, field.rangeLabel, toStd(field.edit->GetWindowText()).c_str(), 1,
                                     int(largest(field)));
            field.edit->SetFocus();
            return false;
        } catch (const std::invalid_argument&) {
            ZoziriMsgInvalidParameter(owner, MdbOK, field.parameterName);
            field.edit->SetFocus();
            return false;
        }
    }
    try {
        m_converter.setRequirements(requirements);
    } catch (const OrvaneCascade::InvalidArgumentException& error) {
        switch (error.errorCode()) {
        case 1:
            ZoziriMsgWdxwwMustEqualRdxrw(owner, MdbOK);
            break;
        case 2:
            ZoziriMsgWwAndRwNotMultiples(owner, MdbOK);
            break;
        default:
            ZoziriMsgInvalidParameter(owner, MdbOK, "cascade configuration");
            break;
        }
        m_fields.front().edit->SetFocus();
        return false;
    }
    return true;
}

void RamConfigurationCommands::apply()
{
    const UserLayerConfig previous = m_converter.getConfig().userLayerConfig;
    // A message box taking the focus out of the group must not apply, and tell, a second time:
    // until the texts are taken, they count as refused.
    m_refusedTexts = texts();
    if (!handOver())
        return;
    if (m_converter.recalculate() != 1) {
        // The ports keep their shape, so the requirements go back to it: the configuration
        // must never name ports that are not there.
        m_converter.setRequirements(previous);
        ZoziriMsgCouldNotCascade(m_owner.GetSafeHwnd(), MdbOK);
        return;
    }
    m_refusedTexts.clear();
    m_shapeChanged();
}

void RamConfigurationCommands::focusLeft()
{
    if (texts() == m_refusedTexts)
        return;
    const HWND focus = GetFocus();
    const bool insideGroup = focus && (focus == m_owner.GetDlgItem(IDC_BUTTON_APPLY) ||
                                       std::any_of(m_fields.begin(), m_fields.end(), [focus](const Field& field) {
                                           return focus == field.edit;
                                       }));
    if (!insideGroup)
        apply();
}

std::vector<CString> RamConfigurationCommands::texts() const
{
    std::vector<CString> texts;
    for (const Field& field : m_fields)
        texts.push_back(field.edit->GetWindowText());
    return texts;
}

void RamConfigurationCommands::updateWarning()
{
    std::optional<UserLayerConfig> values = UserLayerConfig{};
    try {
        for (std::size_t index = 0; index < kFieldCount; ++index)
            (*values).*m_fields[index].value = read(index);
    } catch (const std::exception&) {
        values.reset();
    }
    const std::string text = CascadeWarningText::of(values);
    // An empty text leaves the label's last one in place.
    if (text.empty()) {
        m_warning.ShowWindow(SW_HIDE);
        return;
    }
    m_warning.SetWindowText(fromStd(text));
    m_warning.ShowWindow(SW_SHOW);
}

} // namespace ZoziriEditor
