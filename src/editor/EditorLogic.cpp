/*
 * Makes the editor's decisions from the arguments alone and leaves windows and questions to the
 * callers. The main path is a text's round trip: toComponentText cuts a file's bytes to what the
 * editor holds and records the cut in a TextLayout, and toFileBytes needs that same layout to undo
 * it. For closing, closeStep decides whether to ask and closeAnswer turns the reply into an
 * action.
 */
#include "editor/EditorLogic.h"

#include "platform/AnsiText.h"

namespace EditorLogic {

QString baseName(const QString &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

namespace {
// The extension with its dot, or empty: the part from the last dot of the name.
QString extensionOf(const QString &path)
{
    // Searching the bare name keeps a dot in a folder from counting: a.b/Foo has no extension.
    const QString name = baseName(path);
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}
} // namespace

QString schemeFileName(const QString &fileName)
{
    const QString ext = extensionOf(fileName);
    if (ext.size() < 2)
        return ".sch";
    return ext.mid(1) + ".sch";
}

QString untitledName(int count)
{
    return "NONAME" + QString::number(count + 1);
}

bool sameDocument(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Protection outranks the file attribute: a protected class is read-only even when its file is
// writable. A default package counts only together with a known class.
SourceStatus decideStatus(bool knownClass, bool defaultPackage, bool fileReadOnly)
{
    SourceStatus s;
    s.isProtected = knownClass && defaultPackage;
    if (s.isProtected) {
        s.readOnly = true;
        s.panel = "Protected";
    } else {
        s.readOnly = fileReadOnly;
        s.panel = fileReadOnly ? "Not Checked-Out" : "Checked-Out";
    }
    return s;
}

QString classPanelText(const QString &description)
{
    return "  " + description;
}

QString statePanelText(bool readOnly, bool modified)
{
    if (readOnly)
        return "Read-Only";
    return modified ? "Modified" : QString();
}

QString caretPanelText(int line0, int column0)
{
    return QString::number(line0 + 1) + ": " + QString::number(column0 + 1);
}

QString modePanelText(bool overwrite)
{
    return overwrite ? "Overwrite" : "Insert";
}

QString reloadQuestion(const QString &caption)
{
    return baseName(caption) + " has been changed outside of Tolm, reload?";
}

QString saveQuestion(const QString &caption)
{
    return "The file " + caption + " has been modified.  Save it now?";
}

size_t componentTextLength(std::string_view bytes, TextLayout &layout)
{
    // The caller's layout is reset first so that nothing of an earlier text stays in it. Text
    // without a break, the empty one included, leaves here with the defaults, so bytes.back()
    // below has a byte to read and at least one kind gets counted.
    layout = TextLayout();
    if (bytes.find_first_of("\r\n") == std::string::npos)
        return bytes.size();

    // Every line keeps its own break in the text; only the final one is held back, and the save
    // puts it back as it was.
    size_t end = bytes.size();
    if (bytes.back() == '\n' || bytes.back() == '\r') {
        layout.finalBreak = true;
        const bool crlf = bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r' && bytes.back() == '\n';
        layout.finalKind = crlf ? TextLayout::CrLf
                           : bytes.back() == '\n' ? TextLayout::Lf
                                                  : TextLayout::Cr;
        // Just one break comes off: "a\n\n" keeps "a\n", so a blank last line survives.
        end -= crlf ? 2 : 1;
    }
    // The break most lines end with is the one new lines get. A tie goes to the one seen first.
    size_t count[3] = {0, 0, 0};
    // The order in which the kinds first appear, -1 for a kind not met. In "a\nb\r\n" LF and CR LF
    // count once each; LF was seen first, so it wins although CrLf has the lower index.
    int firstSeen[3] = {-1, -1, -1};
    int seen = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t br = bytes.find_first_of("\r\n", pos);
        if (br == std::string::npos)
            break;
        // The pair is tested before the single characters; otherwise a CR LF would count as a CR
        // and an LF.
        const bool crlf = bytes[br] == '\r' && br + 1 < bytes.size() && bytes[br + 1] == '\n';
        const int b = crlf ? TextLayout::CrLf : bytes[br] == '\n' ? TextLayout::Lf : TextLayout::Cr;
        if (firstSeen[b] < 0)
            firstSeen[b] = seen++;
        ++count[b];
        pos = br + (crlf ? 2 : 1);
    }
    int best = -1;
    for (int b = 0; b < 3; ++b)
        if (count[b] && (best < 0 || count[b] > count[best] ||
                         (count[b] == count[best] && firstSeen[b] < firstSeen[best])))
            best = b;
    // The array index is the enum value, so the counts rely on Break staying numbered from 0 to 2.
    layout.lineBreak = TextLayout::Break(best);
    return end;
}

std::string toComponentText(const std::string &bytes, TextLayout &layout)
{
    return bytes.substr(0, componentTextLength(bytes, layout));
}

std::string toFileBytes(const std::string &text, const TextLayout &layout)
{
    // Unedited text comes back byte for byte, since the final break is all that was removed.
    if (!layout.finalBreak)
        return text;
    const char *brk = layout.finalKind == TextLayout::CrLf ? "\r\n"
                      : layout.finalKind == TextLayout::Lf ? "\n"
                                                           : "\r";
    return text + brk;
}

std::string joinedByCrLf(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t br = text.find_first_of("\r\n", pos);
        // The last line gets no break if it had none: "a\rb" becomes "a\r\nb".
        if (br == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, br - pos);
        out += "\r\n";
        pos = br + ((text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ? 2 : 1);
    }
    return out;
}

std::string joinedByCrLfFromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    size_t pos = 0;
    while (pos < text.size()) {
        // CR and LF bytes never occur inside a multi-byte UTF-8 character, so cutting at them
        // never splits one between two conversions.
        const size_t br = text.find_first_of("\r\n", pos);
        if (br == std::string_view::npos) {
            AnsiText::appendBytesFromUtf8(out, text.substr(pos));
            break;
        }
        AnsiText::appendBytesFromUtf8(out, text.substr(pos, br - pos));
        out += "\r\n";
        pos = br + ((text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ? 2 : 1);
    }
    return out;
}

std::string writeFileList(const QStringList &captions)
{
    std::string out;
    for (const QString &c : captions) {
        out += AnsiText::nameToBytes(c);
        out += "\r\n";
    }
    return out;
}

QStringList readFileList(const std::string &bytes)
{
    QStringList out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t br = bytes.find_first_of("\r\n", pos);
        const size_t end = br == std::string::npos ? bytes.size() : br;
        const std::string line = bytes.substr(pos, end - pos);
        // Empty lines are dropped, so an empty caption written by writeFileList does not come
        // back. A last line without a break is still read.
        if (!line.empty())
            out << AnsiText::pathFromBytes(line);
        if (br == std::string::npos)
            break;
        pos = br + ((bytes[br] == '\r' && br + 1 < bytes.size() && bytes[br + 1] == '\n') ? 2 : 1);
    }
    return out;
}

CloseStep closeStep(bool readOnly, bool modified, bool saveAllChosen)
{
    // Comes first, so an unmodified editor closes without a question even when it is read-only.
    if (!modified)
        return CloseStep::CloseNow;
    // Typed text is never dropped unasked: a read-only editor cannot take part in "All", its
    // text can only go to another file.
    if (readOnly)
        return CloseStep::Ask;
    return saveAllChosen ? CloseStep::SaveThenClose : CloseStep::Ask;
}

CloseAnswer closeAnswer(UserMessages::Answer a)
{
    switch (a) {
    case UserMessages::Yes:
        return CloseAnswer::SaveThenClose;
    case UserMessages::No:
        return CloseAnswer::CloseWithoutSave;
    case UserMessages::All:
        return CloseAnswer::SaveAllThenClose;
    // Any other answer keeps the editor open, so only an explicit No discards text.
    default:
        return CloseAnswer::KeepOpen;
    }
}

} // namespace EditorLogic
