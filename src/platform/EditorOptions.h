#pragma once
// The options of the editor-options dialog. They apply to every text component and are kept
// between runs in the settings file (section "EditorOptions"). The defaults are the editors'
// own settings.
#include <QColor>
#include <QString>

#include <span>
#include <variant>

struct EditorOptions {
    // "Editor" page
    bool autoIndent = true;
    bool backspaceUnindents = true;
    bool useTabs = true;        // the Tab key inserts a tab character
    int tabWidth = 4;
    int indentWidth = 1;        // block indent
    // "Display" page
    QString fontFamily = "Courier New";
    int fontHeight = 13;        // pixels
    int gutterWidth = 20;
    bool lineNumbers = false;
    // "Colors" page
    QColor background{0, 0, 64};
    QColor selectionText{255, 255, 255};
    QColor selectionBackground{0, 0, 128};
    QColor gutter{0, 0, 128};
    QColor caret{255, 255, 255};

    bool operator==(const EditorOptions &o) const = default;

    // The options in force for all editors.
    static EditorOptions &current();
    // Missing or unreadable values keep their defaults.
    static EditorOptions load(const QString &iniPath);
    void save(const QString &iniPath) const;

    // Section "EditorOptions", one row per option in the order it is read and written. The
    // key is also the object name of the option's control in the dialog; the default is the
    // member's initial value above.
    struct Key {
        const char *key;
        std::variant<bool EditorOptions::*, int EditorOptions::*, QString EditorOptions::*,
                     QColor EditorOptions::*>
            member;
        int lo = 0, hi = 0; // a number's accepted range; anything outside reads as the default
    };
    static std::span<const Key> keys();
};
