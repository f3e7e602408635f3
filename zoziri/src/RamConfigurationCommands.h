#pragma once
// The RAM configuration group of the editor: the four edits of the two ports' depths and
// widths, the warning under them while the values break a shape rule, and Apply, which hands a
// new shape to the converter. The commands read, check, tell the user and refresh the edits;
// after a new shape they call the editor back, which rebuilds everything that shows the memory.

#include "OrvaneCascade.h"

#include "CString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CDialog;
class CEdit;
class CStatic;

namespace ZoziriEditor {

class RamConfigurationCommands {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using UserLayerConfig = OrvaneCascade::CascadeCalculator::UserLayerConfig;

    // One edit of the group: the value it shows, whether it is a depth, and the names its
    // refusals give it.
    struct Field {
        CEdit* edit;
        std::uint32_t UserLayerConfig::*value;
        bool isDepth;
        const char* rangeLabel;
        const char* parameterName;
    };
    static constexpr std::size_t kFieldCount = 4;
    using Fields = std::array<Field, kFieldCount>;

    // fields: in the order they are read and refreshed. owner: the dialog of the group, which
    // owns the messages and holds the Apply button. shapeChanged: runs after an Apply gave the
    // ports a new shape.
    RamConfigurationCommands(CascadeConverter& converter, const Fields& fields, CStatic& warning, CDialog& owner,
                             std::function<void()> shapeChanged);

    // A new run of the dialog: the edits' text limits, and no refusal remembered.
    void restart();

    // The edit of field shows the converter's value, in decimal.
    void show(std::size_t field);
    void showAll();

    // The edit's whole text as a number of base; std::out_of_range beyond 32 bits,
    // std::invalid_argument for a text that is no number of the base.
    static std::uint32_t readNumber(const CEdit& edit, unsigned short base);
    // The edit's decimal value, checked as a depth or a width.
    static std::uint32_t readDepth(const CEdit& edit);
    static std::uint32_t readWidth(const CEdit& edit);
    std::uint32_t read(std::size_t field) const;

    // Reads the four edits and hands them to the converter as its requirements; a refusal is
    // told and takes the focus to the edit at fault. False when refused.
    bool handOver();
    // Apply: the requirements handed over and the converter recalculated for them; a shape
    // the converter cannot build leaves the ports and their requirements as they were.
    void apply();
    // The focus left an edit of the group or its Apply button: leaving the group applies,
    // unless the texts are the ones an Apply is taking or just refused.
    void focusLeft();

    // The four edits' texts, in field order.
    std::vector<CString> texts() const;
    // The warning follows the edits: hidden while the values keep both rules.
    void updateWarning();

private:
    CascadeConverter& m_converter;
    Fields m_fields;
    CStatic& m_warning;
    CDialog& m_owner;
    std::function<void()> m_shapeChanged;
    // The texts of the running or the last refused Apply: leaving the group does not take
    // them again.
    std::vector<CString> m_refusedTexts;
};

} // namespace ZoziriEditor
