/*
 * Moves text in and out through AnsiText, keeps lexer and editor options in step, and offers
 * certain keys to callbacks before QScintilla handles them. Both ways of loading end in
 * setUtf8Text, which replaces the text without leaving an undo step. setScheme and applyOptions
 * call each other: a new scheme finishes by applying the stored options, and options with another
 * font or background first build a new lexer. The constructor must install a scheme, because the
 * marked-line methods use lexer_ without a check.
 */
#include "platform/TextComponent.h"

#include "platform/AnsiText.h"
#include "platform/SchemeLexer.h"
#include "platform/ViewAccessibility.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace {

bool g_overwrite = false;

// Components enter themselves on construction and leave on destruction, so setTypingOverwrite can
// walk the list without meeting a dead one.
std::vector<TextComponent *> &instances()
{
    static std::vector<TextComponent *> list;
    return list;
}

} // namespace

TextComponent::TextComponent(QWidget *parent) : QsciScintilla(parent)
{
    instances().push_back(this);
    setUtf8(true);
    setEolMode(EolWindows);
    setEolVisibility(false);
    setCaretLineVisible(false);
    setEdgeMode(EdgeNone);
    setWrapMode(WrapNone);
    setBraceMatching(NoBraceMatch);
    setFolding(NoFoldStyle);
    setMarginWidth(2, 0);
    // Tracking widens the scroll range as longer lines are displayed; starting at 1 pixel keeps
    // short texts from scrolling sideways into nothing.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
    setMarginSensitivity(1, false);
    QsciScintilla::setOverwriteMode(g_overwrite);

    connect(this, &QsciScintilla::cursorPositionChanged, this, &TextComponent::stateChanged);
    connect(this, &QsciScintilla::modificationChanged, this, &TextComponent::stateChanged);
    connect(this, &QsciScintilla::selectionChanged, this, &TextComponent::stateChanged);
    connect(this, &QsciScintilla::textChanged, this, &TextComponent::stateChanged);

    setScheme(builtinVeltorScript());
    // Edits and caret moves are reported to the accessibility layer only while a screen reader
    // listens.
    ViewAccessibility::quietWhileUnused(this);
}

TextComponent::~TextComponent()
{
    auto &list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // lexer_ is destroyed before the base class destructor runs, so the editor has to let go of
    // the lexer here.
    setLexer(nullptr);
}

void TextComponent::setBytes(std::string_view bytes)
{
    setUtf8Text(AnsiText::utf8FromBytes(bytes));
}

void TextComponent::takeBytes(std::string &&bytes)
{
    std::string text = AnsiText::utf8FromBytes(bytes);
    // The swap frees the buffer, which clear() need not do, before the editor makes its own copy
    // of the text.
    std::string().swap(bytes);
    setUtf8Text(std::move(text));
}

void TextComponent::setUtf8Text(std::string &&text)
{
    const bool ro = isReadOnly();
    // Scintilla ignores changes to a read-only document, so the flag is lifted for the load and
    // put back at the end.
    SendScintilla(SCI_SETREADONLY, 0);
    // The loaded text is not kept a second time in the undo history.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    if (!text.empty()) {
        // Reserving the full size avoids repeated growth while appending. The length is passed
        // along with the text, so a zero byte inside it does not cut it short.
        SendScintilla(SCI_ALLOCATE, (unsigned long)text.size() + 1);
        SendScintilla(SCI_APPENDTEXT, (unsigned long)text.size(), text.data());
        std::string().swap(text);
    }
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    // Steps recorded for the former text would not fit the new one, so they go before the save
    // point marks this state as unmodified.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0);
    SendScintilla(SCI_SETREADONLY, ro ? 1 : 0);
    emit stateChanged();
}

std::string TextComponent::bytes() const
{
    return AnsiText::bytesFromUtf8(utf8());
}

std::string_view TextComponent::utf8() const
{
    const long len = SendScintilla(SCI_GETLENGTH);
    if (len <= 0)
        return {};
    const char *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return std::string_view(p, size_t(len));
}

bool TextComponent::firstUnstorable(int *line, QString *character) const
{
    const std::string_view text = utf8();
    const char *p = text.data();
    size_t bad = std::string::npos;
    AnsiText::bytesFromUtf8(text, &bad);
    if (bad == std::string::npos)
        return false;
    // bad is a byte offset into the UTF-8 text, which is also what Scintilla takes as a position.
    if (line)
        *line = int(SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)bad));
    if (character) {
        // The character may take several bytes: with bad at 10 and a two-byte character, end is 12
        // and both bytes are decoded together.
        const long end = SendScintilla(SCI_POSITIONAFTER, (unsigned long)bad);
        *character = QString::fromUtf8(p + bad, qsizetype(end - long(bad)));
    }
    return true;
}

void TextComponent::setScheme(const SyntaxScheme &scheme)
{
    // The mark lives in the lexer and must be carried over to the new one. The first call, from
    // the constructor, finds no lexer and starts with -1.
    const int marked = lexer_ ? lexer_->markedLine() : -1;
    auto lexer = std::make_unique<SchemeLexer>(scheme);
    lexer->setMarkedLine(marked);
    lexer->setBaseFont(SchemeLexer::fixedFamily(options_.fontFamily.toStdString()),
                       options_.fontHeight);
    lexer->setTextBackground(options_.background);
    lexer->setDefaultPaper(options_.background);
    lexer->setDefaultFont(SchemeLexer::fontFor(
        SchemeLexer::fixedFamily(options_.fontFamily.toStdString()), options_.fontHeight, false,
        false, false));
    // The new lexer is fully set up by now, as setLexer reads its styles. The editor switches to
    // it before the next assignment destroys the old one.
    setLexer(lexer.get());
    lexer_ = std::move(lexer);
    // Margin, selection and caret colours are set again after the lexer's styles.
    applyOptions(options_);
}

void TextComponent::setMarkedLine(int line)
{
    const int old = lexer_->markedLine();
    lexer_->setMarkedLine(line);
    // Restyles the line that loses the mark and the one that gains it. -1 and lines past the end
    // are skipped; the last line has no successor, so its range ends at the text length.
    for (int l : {old, line}) {
        if (l < 0 || l >= lines())
            continue;
        const int start = int(SendScintilla(SCI_POSITIONFROMLINE, l));
        const int end = l + 1 < lines() ? int(SendScintilla(SCI_POSITIONFROMLINE, l + 1))
                                        : int(SendScintilla(SCI_GETLENGTH));
        if (end > start)
            colourise(start, end);
    }
}

int TextComponent::markedLine() const
{
    return lexer_->markedLine();
}

void TextComponent::colourise(int start, int end)
{
    SendScintilla(SCI_COLOURISE, start, long(end));
}

int TextComponent::styleAt(int pos) const
{
    return int(SendScintilla(SCI_GETSTYLEAT, pos));
}

void TextComponent::applyOptions(const EditorOptions &o)
{
    // When setScheme passes options_ itself nothing differs here, which is what stops the two
    // methods from calling each other endlessly.
    const bool fontChanged = o.fontFamily != options_.fontFamily ||
                             o.fontHeight != options_.fontHeight || o.background != options_.background;
    options_ = o;
    if (fontChanged && lexer_) {
        // The lexer keeps its styles once made, so a new font or background needs a new one.
        const SyntaxScheme scheme = lexer_->engine().scheme();
        // scheme is a copy because this call destroys the lexer it was read from. The remaining
        // settings are made by the applyOptions call inside setScheme.
        setScheme(scheme);
        return;
    }
    setAutoIndent(o.autoIndent);
    setBackspaceUnindents(o.backspaceUnindents);
    setIndentationsUseTabs(o.useTabs);
    setTabWidth(o.tabWidth);
    setIndentationWidth(o.indentWidth);
    setTabIndents(true);

    setMarginType(0, NumberMargin);
    setMarginWidth(0, o.lineNumbers ? QString("000000") : QString());
    if (!o.lineNumbers)
        setMarginWidth(0, 0);
    setMarginType(1, SymbolMarginColor);
    setMarginWidth(1, o.gutterWidth);
    setMarginBackgroundColor(1, o.gutter);
    setMarginsBackgroundColor(o.gutter);
    setMarginsForegroundColor(QColor(255, 255, 255));

    setSelectionForegroundColor(o.selectionText);
    setSelectionBackgroundColor(o.selectionBackground);
    setCaretForegroundColor(o.caret);
}

bool TextComponent::typingOverwrite()
{
    return g_overwrite;
}

void TextComponent::setTypingOverwrite(bool on)
{
    g_overwrite = on;
    for (TextComponent *t : instances()) {
        t->QsciScintilla::setOverwriteMode(on);
        emit t->stateChanged();
    }
}

void TextComponent::setReadOnly(bool ro)
{
    const bool was = isReadOnly();
    QsciScintilla::setReadOnly(ro);
    if (was != ro)
        emit stateChanged();
}

bool TextComponent::editKeyFor(QKeyEvent *e, EditKey &key) const
{
    // The keypad flag is masked out, so Insert and Delete on the keypad count as well. The
    // comparisons below are exact: Ctrl+Shift+C is not a copy key. key is written only when the
    // result is true.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                        Qt::MetaModifier);
    const int k = e->key();
    if (mods == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_X: key = KeyCut; return true;
        case Qt::Key_C: case Qt::Key_Insert: key = KeyCopy; return true;
        case Qt::Key_V: key = KeyPaste; return true;
        case Qt::Key_Z: key = KeyUndo; return true;
        case Qt::Key_Y: key = KeyRedo; return true;
        default: return false;
        }
    }
    if (mods == Qt::ShiftModifier) {
        if (k == Qt::Key_Delete) {
            key = KeyCut;
            return true;
        }
        if (k == Qt::Key_Insert) {
            key = KeyPaste;
            return true;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && k == Qt::Key_Z) {
        key = KeyRedo;
        return true;
    }
    return false;
}

bool TextComponent::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride && onEditKey) {
        // The key is just tested here; the command runs from keyPressEvent, once the accepted key
        // arrives as a key press.
        EditKey key;
        if (editKeyFor(static_cast<QKeyEvent *>(e), key)) {
            // The key comes to this component (and so to the Edit command) instead of
            // starting the main window's shortcut as well.
            e->accept();
            return true;
        }
    }
    return QsciScintilla::event(e);
}

void TextComponent::keyPressEvent(QKeyEvent *e)
{
    EditKey key;
    if (onEditKey && editKeyFor(e, key)) {
        onEditKey(key);
        e->accept();
        return;
    }
    // Insert with Ctrl or Shift does not match, so without an onEditKey handler those combinations
    // reach the base class.
    if (e->key() == Qt::Key_Insert && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        setTypingOverwrite(!g_overwrite);
        e->accept();
        return;
    }
    // The line break and the indent that auto-indent gives the new line are one Undo step.
    const bool newLine = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (newLine)
        beginUndoAction();
    QsciScintilla::keyPressEvent(e);
    if (newLine)
        endUndoAction();
}

void TextComponent::contextMenuEvent(QContextMenuEvent *e)
{
    if (onContextMenu) {
        onContextMenu(e->globalPos());
        e->accept();
        return;
    }
    QsciScintilla::contextMenuEvent(e);
}

void TextComponent::focusInEvent(QFocusEvent *e)
{
    // The base class can change its own mode without touching g_overwrite, so the shared mode is
    // put back when the component gets the focus.
    if (QsciScintilla::overwriteMode() != g_overwrite)
        QsciScintilla::setOverwriteMode(g_overwrite);
    QsciScintilla::focusInEvent(e);
}
