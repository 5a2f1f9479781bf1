#pragma once
// The plain rules of the editor windows and the document manager: names derived from a file's
// name, the status texts, the source-control status, the line breaks a save gives back, the list
// of open files and the close decision.
#include "platform/UserMessages.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace EditorLogic {

// The scheme file for a file name: "vsc.sch" for Foo.vsc, ".sch" when the extension (with its
// dot) is shorter than two characters.
QString schemeFileName(const QString &fileName);
// The name of the file without its folder.
QString baseName(const QString &path);
// The folder part of a path with its trailing "/" (empty for a bare name).
QString folderOf(const QString &path);
// An untitled editor's name when count editors are open.
QString untitledName(int count);
// Two captions name the same document when they differ only in letter case.
bool sameDocument(const QString &a, const QString &b);

// "GET_STATUS": protected when the class belongs to a default package; otherwise read-only
// exactly when the file has the read-only attribute.
struct SourceStatus {
    bool isProtected = false;
    bool readOnly = false;
    QString panel; // "Protected", "Not Checked-Out" or "Checked-Out"
};
SourceStatus decideStatus(bool knownClass, bool defaultPackage, bool fileReadOnly);

// Status panel texts.
QString classPanelText(const QString &description);          // two blanks + description
QString statePanelText(bool readOnly, bool modified);         // "Read-Only" / "Modified" / ""
QString caretPanelText(int line0, int column0);               // "line: column", from 1
QString modePanelText(bool overwrite);                        // "Insert" / "Overwrite"

// The reload question for an outside change.
QString reloadQuestion(const QString &caption);
// The save question of a modified editor.
QString saveQuestion(const QString &caption);

// Line breaks. The text component holds the file's lines with the break each had (CR LF, LF or
// CR), without the final break, which the save gives back. lineBreak is the break most lines end
// with: the one a new line gets.
struct TextLayout {
    enum Break { CrLf, Lf, Cr };
    Break lineBreak = CrLf;
    bool finalBreak = false;
    Break finalKind = CrLf;
    bool operator==(const TextLayout &o) const = default;
};
std::string toComponentText(const std::string &fileBytes, TextLayout &layout);
// The same without a copy: how many of the file's bytes the component holds (all but the final
// break).
size_t componentTextLength(std::string_view fileBytes, TextLayout &layout);
std::string toFileBytes(const std::string &componentText, const TextLayout &layout);
// The lines of a text joined by CR LF, whatever breaks it holds.
std::string joinedByCrLf(const std::string &text);
// The same from the text component's UTF-8, converted to the game's bytes in the same pass.
std::string joinedByCrLfFromUtf8(std::string_view utf8);

// FileList.tolm: one caption a line, each ended by CR LF.
std::string writeFileList(const QStringList &captions);
QStringList readFileList(const std::string &bytes);

// Closing an editor.
enum class CloseStep { CloseNow, Ask, SaveThenClose };
CloseStep closeStep(bool readOnly, bool modified, bool saveAllChosen);
enum class CloseAnswer { KeepOpen, CloseWithoutSave, SaveThenClose, SaveAllThenClose };
CloseAnswer closeAnswer(UserMessages::Answer a);

// The editor list: the most recently activated first.
template <typename T>
void activateInList(std::vector<T *> &list, T *item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.begin() && it != list.end())
        return;
    if (it != list.end())
        list.erase(it);
    list.insert(list.begin(), item);
}
template <typename T>
void removeFromList(std::vector<T *> &list, T *item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace EditorLogic
