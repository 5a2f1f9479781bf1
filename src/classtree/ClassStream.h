#pragma once
// The cache of the class model (ClassHierarchy.tolm): the node stream in its record form.
//
//   5 bytes  magic 0D 54 4E 54 0D
//   1 byte   check type of the top level
//   int32    number of top-level nodes
//   then per node, in pre-order: int32 record length (1376), the 1376-byte record
//
// All integers are 32-bit little-endian. The file is whole only when it begins with the magic and
// its last record ends it: 10 + 1380 bytes per node read. Anything else is damaged (only this
// form is ever written, and a rebuild from the sources loses nothing).
#include "classtree/ClassTree.h"

#include <QString>
#include <string>
#include <thread>

namespace ClassStream {

constexpr int RecordSize = 1376;

std::string Write(const ClassTree &tree);
// Replaces the tree's content with what bytes hold. A damaged stream (no magic, cut short, or
// bytes left after the records its counts call for) throws EStreamError ("Stream read error");
// the nodes read up to there stay in the tree.
void Read(const std::string &bytes, ClassTree &tree);

// Writes the whole file atomically; EFileError ("Cannot create file <path>. <reason>") on failure,
// the old file left as it was. The file it replaces is freed on a thread of its own once the new
// one is in place; the next save and the end of the program wait for that.
void SaveToFile(const ClassTree &tree, const QString &path);
// Waits until the file the last SaveToFile replaced is gone.
void FinishRemovingReplaced();
// The same write on a thread of its own, beside the caller's work: the records are filled and
// put on disk there, the file renamed into place only when whole. The tree may be read meanwhile
// but must not change until Wait (or the destructor) has waited for the write; Wait throws the
// EFileError SaveToFile would.
class PendingSave {
public:
    PendingSave(const ClassTree &tree, const QString &path);
    ~PendingSave();
    PendingSave(const PendingSave &) = delete;
    PendingSave &operator=(const PendingSave &) = delete;
    void Wait();

private:
    std::thread thread_;
    std::string error_;
};

// EFileError ("Cannot open file <path>") when the file cannot be read.
void LoadFromFile(ClassTree &tree, const QString &path);

} // namespace ClassStream
