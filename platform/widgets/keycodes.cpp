#include "platform/widgets/keycodes.h"

#include <QKeyEvent>

#include <array>
#include <cctype>

#include "platform/core/utf8.h"

namespace zor::widgets {

namespace {

struct KeyEntry {
    int qtKey;
    uint16_t vk;
};

constexpr std::array kKeys = {
    KeyEntry{Qt::Key_Backspace, VK_BACK}, KeyEntry{Qt::Key_Tab, VK_TAB},
    KeyEntry{Qt::Key_Backtab, VK_TAB},    KeyEntry{Qt::Key_Return, VK_RETURN},
    KeyEntry{Qt::Key_Enter, VK_RETURN},   KeyEntry{Qt::Key_Shift, VK_SHIFT},
    KeyEntry{Qt::Key_Control, VK_CONTROL}, KeyEntry{Qt::Key_Alt, VK_MENU},
    KeyEntry{Qt::Key_Pause, VK_PAUSE},    KeyEntry{Qt::Key_Escape, VK_ESCAPE},
    KeyEntry{Qt::Key_Space, VK_SPACE},    KeyEntry{Qt::Key_PageUp, VK_PRIOR},
    KeyEntry{Qt::Key_PageDown, VK_NEXT},  KeyEntry{Qt::Key_End, VK_END},
    KeyEntry{Qt::Key_Home, VK_HOME},      KeyEntry{Qt::Key_Left, VK_LEFT},
    KeyEntry{Qt::Key_Up, VK_UP},          KeyEntry{Qt::Key_Right, VK_RIGHT},
    KeyEntry{Qt::Key_Down, VK_DOWN},      KeyEntry{Qt::Key_Insert, VK_INSERT},
    KeyEntry{Qt::Key_Delete, VK_DELETE},  KeyEntry{Qt::Key_Asterisk, VK_MULTIPLY},
    KeyEntry{Qt::Key_Slash, VK_DIVIDE},   KeyEntry{Qt::Key_Plus, VK_OEM_PLUS},
    KeyEntry{Qt::Key_Comma, VK_OEM_COMMA}, KeyEntry{Qt::Key_Minus, VK_OEM_MINUS},
    KeyEntry{Qt::Key_Period, VK_OEM_PERIOD},
};

// Key names as the toolkit wrote them; the Spanish column is read too.
struct KeyName {
    uint16_t vk;
    const char* english;
    const char* spanish;
};

constexpr std::array kNames = {
    KeyName{VK_BACK, "BkSp", "Retroceso"}, KeyName{VK_TAB, "Tab", "Tab"},
    KeyName{VK_RETURN, "Enter", "Intro"},  KeyName{VK_ESCAPE, "Esc", "Esc"},
    KeyName{VK_SPACE, "Space", "Espacio"}, KeyName{VK_PRIOR, "PgUp", "RePág"},
    KeyName{VK_NEXT, "PgDn", "AvPág"},     KeyName{VK_END, "End", "Fin"},
    KeyName{VK_HOME, "Home", "Inicio"},    KeyName{VK_LEFT, "Left", "Izquierda"},
    KeyName{VK_UP, "Up", "Arriba"},        KeyName{VK_RIGHT, "Right", "Derecha"},
    KeyName{VK_DOWN, "Down", "Abajo"},     KeyName{VK_INSERT, "Ins", "Insert"},
    KeyName{VK_DELETE, "Del", "Supr"},     KeyName{VK_OEM_PLUS, "+", "+"},
    KeyName{VK_OEM_COMMA, ",", ","},       KeyName{VK_OEM_MINUS, "-", "-"},
    KeyName{VK_OEM_PERIOD, ".", "."},      KeyName{VK_MULTIPLY, "*", "*"},
    KeyName{VK_DIVIDE, "/", "/"},
};

// Other spellings the stored texts may use.
struct Alias {
    const char* name;
    uint16_t vk;
};
constexpr std::array kAliases = {
    Alias{"Return", VK_RETURN}, Alias{"Escape", VK_ESCAPE}, Alias{"PgDown", VK_NEXT},
    Alias{"PageUp", VK_PRIOR},  Alias{"PageDown", VK_NEXT}, Alias{"Insert", VK_INSERT},
    Alias{"Delete", VK_DELETE}, Alias{"Backspace", VK_BACK}, Alias{"RePag", VK_PRIOR},
    Alias{"AvPag", VK_NEXT},
};

struct Modifier {
    const char* name;
    TShortCut bit;
};
constexpr std::array kModifiers = {
    Modifier{"Shift+", scShift}, Modifier{"Mayús+", scShift}, Modifier{"Mayus+", scShift},
    Modifier{"Ctrl+", scCtrl},   Modifier{"Control+", scCtrl}, Modifier{"Alt+", scAlt},
};

bool SameText(std::string_view a, std::string_view b) { return Utf8SameText(a, b); }

}  // namespace

uint16_t VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<uint16_t>(qtKey);  // Qt's codes are the ASCII characters here
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyEntry& entry : kKeys) {
        if (entry.qtKey == qtKey) return entry.vk;
    }
    return 0;
}

int QtKeyFromVirtualKey(uint16_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
    for (const KeyEntry& entry : kKeys) {
        if (entry.vk == vk) return entry.qtKey;
    }
    return 0;
}

TShortCut ShortCutFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    uint16_t vk = VirtualKeyFromQt(qtKey);
    if (vk == 0) return 0;
    TShortCut result = vk;
    if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab) result |= scShift;
    if (modifiers & Qt::ControlModifier) result |= scCtrl;
    if (modifiers & Qt::AltModifier) result |= scAlt;
    return result;
}

TShortCut ShortCutFromKeyEvent(const QKeyEvent& event) {
    return ShortCutFromQt(event.key(), event.modifiers());
}

QKeyCombination ShortCutToQt(TShortCut shortCut) {
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift) modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl) modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt) modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(QtKeyFromVirtualKey(KeyOf(shortCut))));
}

std::string ShortCutToText(TShortCut shortCut, ShortCutLanguage language) {
    uint16_t vk = KeyOf(shortCut);
    std::string key;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        key = std::string(1, static_cast<char>(vk));
    } else if (vk >= VK_F1 && vk <= VK_F24) {
        key = "F" + std::to_string(vk - VK_F1 + 1);
    } else {
        for (const KeyName& name : kNames) {
            if (name.vk == vk) key = language == ShortCutLanguage::Spanish ? name.spanish : name.english;
        }
    }
    if (key.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += language == ShortCutLanguage::Spanish ? "Mayús+" : "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + key;
}

TShortCut TextToShortCut(std::string_view text) {
    TShortCut modifiers = 0;
    for (bool found = true; found && !text.empty();) {
        found = false;
        for (const Modifier& modifier : kModifiers) {
            std::string_view name = modifier.name;
            // The last "+" of "Ctrl++" is the key, not a separator.
            if (text.size() > name.size() && SameText(text.substr(0, name.size()), name)) {
                modifiers |= modifier.bit;
                text.remove_prefix(name.size());
                found = true;
                break;
            }
        }
    }
    uint16_t vk = 0;
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]))) {
        vk = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(text[0])));
    } else if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f')) {
        std::string_view digits = text.substr(1);
        int number = 0;
        bool numeric = digits.size() <= 2;
        for (char c : digits) {
            numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
            number = number * 10 + (c - '0');
        }
        if (numeric && number >= 1 && number <= 24) vk = static_cast<uint16_t>(VK_F1 + number - 1);
    }
    for (const KeyName& name : kNames) {
        if (vk == 0 && (SameText(text, name.english) || SameText(text, name.spanish))) vk = name.vk;
    }
    for (const Alias& alias : kAliases) {
        if (vk == 0 && SameText(text, alias.name)) vk = alias.vk;
    }
    return vk == 0 ? 0 : static_cast<TShortCut>(vk | modifiers);
}

}  // namespace zor::widgets
