#pragma once
// File dates as the game's tools compare them: the last-write time in local time packed into the
// DOS date-time form (date in the high 16 bits, time in the low 16, two-second resolution).
#include <QString>

#include <cstdint>
#include <ctime>

namespace DosDate {

constexpr int32_t Missing = -1;

// Packs a local calendar time. Times before 1980 (the form's first year) pack as its first
// second and times after 2107 as its last, so an existing file always has a real date.
int32_t pack(int year, int month, int day, int hour, int minute, int second);
// The packed local time of a time stamp.
int32_t fromTime(time_t t);
// The file's date; Missing when it does not exist or is a folder.
int32_t fileDate(const QString &path);
int32_t fileDate(const char *nativePath);

// Whether date a is later than date b. The form is compared as an unsigned number, so dates
// from 2044 on (which set the top bit) still sort after earlier ones; Missing is never later.
inline bool isLater(int32_t a, int32_t b)
{
    return a != Missing && uint32_t(a) > uint32_t(b);
}

} // namespace DosDate
