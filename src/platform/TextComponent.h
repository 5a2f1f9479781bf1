#pragma once
// The syntax-colouring text component: a QScintilla editor holding UTF-8. The game's
// Windows-1252 bytes are converted on the way in and out (AnsiText), so every byte comes back
// as it went in and typed text of any script shows as typed; what Windows-1252 cannot store is
// found before a save (firstUnstorable). Positions the user sees (columns, lines) count
// characters. It carries the editor settings of the program, a scheme-driven lexer, one marked line and a typing
// mode (insert or overwrite) shared by all text components.
#include "platform/EditorOptions.h"
#include "platform/SyntaxScheme.h"

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class SchemeLexer;

class TextComponent : public QsciScintilla {
    Q_OBJECT
public:
    explicit TextComponent(QWidget *parent = nullptr);
    ~TextComponent() override;

    // The whole text as the game's bytes. setBytes clears the undo history and the modified
    // flag, also on a read-only text. bytes() gives '?' for a character the code page cannot
    // store.
    void setBytes(std::string_view bytes);
    // The same, letting go of bytes once converted, so a large file is not held three times.
    void takeBytes(std::string &&bytes);
    std::string bytes() const;
    // The text as the component holds it, UTF-8; valid until the text changes.
    std::string_view utf8() const;
    // The first character the game's code page cannot store: false when there is none, else
    // its line (from 0) and the character.
    bool firstUnstorable(int *line, QString *character) const;

    void setScheme(const SyntaxScheme &scheme);
    SchemeLexer *schemeLexer() const { return lexer_.get(); }

    // The line (from 0) painted with the highlight style; -1 for none.
    void setMarkedLine(int line);
    int markedLine() const;

    // Styles the given range now (normally done as the text is shown).
    void colourise(int start, int end);
    // The style of the byte at pos.
    int styleAt(int pos) const;

    void applyOptions(const EditorOptions &o);

    // The typing mode kept for all text components.
    static bool typingOverwrite();
    static void setTypingOverwrite(bool on);

    void setReadOnly(bool ro) override;

    // The clipboard and undo keys (Ctrl+X, C, V, Z, Y and their alternatives) are handed here
    // instead of being handled by the component, so they run the program's Edit commands.
    enum EditKey { KeyCut, KeyCopy, KeyPaste, KeyUndo, KeyRedo };
    std::function<void(EditKey)> onEditKey;
    // Called with the global position of a context-menu request.
    std::function<void(const QPoint &)> onContextMenu;

signals:
    // Caret, text, selection, typing mode, modified or read-only state changed.
    void stateChanged();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    bool editKeyFor(QKeyEvent *e, EditKey &key) const;
    void setUtf8Text(std::string &&text);

    std::unique_ptr<SchemeLexer> lexer_;
    EditorOptions options_;
};
