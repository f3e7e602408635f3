#pragma once
// The editor's default-data edits, one per port: where each is offered and in which radix, the
// default it shows, each keystroke as a step of the history, and Apply (its button, or Return),
// which hands the text to the converter. The editor is called back to redraw what shows the
// port whose default changed.

#include "OrvaneCascade.h"

#include "NumGeneral.h"

#include <array>
#include <functional>

class CDialog;

namespace ZoziriEditor {

class EditCommands;
class RadixDataEdit;
class WordCodec;

class DefaultDataCommands {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;

    // One port's edit and the id of the label beside it.
    struct PortEdit {
        MemoryPort port;
        RadixDataEdit* edit;
        int label;
    };
    using PortEdits = std::array<PortEdit, 2>;

    // dataFormat: the editor's data radix, read at each use. owner: the dialog of the edits,
    // which holds the labels and owns the messages. changed: runs after port's default changed.
    DefaultDataCommands(CascadeConverter& converter, EditCommands& edit, const NumGeneral::NumFormat& dataFormat,
                        const PortEdits& edits, CDialog& owner, std::function<void(MemoryPort)> changed);

    // Shown or hidden, with its label, as the rule offers it while shown is the port in view;
    // a shown edit takes the radix's digits up to the port's largest word.
    void setUp(MemoryPort port, MemoryPort shown);
    void setUpAll(MemoryPort shown);
    // The edit shows the converter's default word of port in the data radix.
    void show(MemoryPort port);
    void showAll();
    // The edit's text as port's default, when it is a valid one; false leaves the default.
    bool handOver(MemoryPort port);
    // The text changed: a new default is one step of the history, which merges the keystrokes
    // of one visit to the edit.
    void typed(MemoryPort port);
    // The focus left an edit: the visit ends, and the value's end stays in sight.
    void focusLeft();
    // Apply on port's edit: a text that is no valid default keeps the focus in the edit.
    void apply(MemoryPort port);

private:
    // Throw std::invalid_argument for a port that has no edit.
    const PortEdit& portEdit(MemoryPort port) const;
    RadixDataEdit* editOf(MemoryPort port) const;
    WordCodec codec(MemoryPort port) const;

    CascadeConverter& m_converter;
    EditCommands& m_edit;
    const NumGeneral::NumFormat& m_dataFormat;
    PortEdits m_edits;
    CDialog& m_owner;
    std::function<void(MemoryPort)> m_changed;
};

} // namespace ZoziriEditor
