/*
 * Reads a file's modification time with stat, breaks it down to local time and packs it into one
 * integer.
 */
#include "platform/DosDate.h"

#include "platform/AnsiText.h"

#include <sys/stat.h>

namespace DosDate {

int32_t pack(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980)
        return pack(1980, 1, 1, 0, 0, 0);
    if (year > 2107)
        return pack(2107, 12, 31, 23, 59, 58);
    // Month and day count from 1, so midnight on 1 January 1980 gives date 33, time 0 and the
    // result 0x00210000.
    uint32_t date = uint32_t(year - 1980) << 9 | uint32_t(month) << 5 | uint32_t(day);
    uint32_t time = uint32_t(hour) << 11 | uint32_t(minute) << 5 | uint32_t(second / 2);
    return int32_t(date << 16 | time);
}

int32_t fromTime(time_t t)
{
    struct tm lt;
    if (!localtime_r(&t, &lt))
        return pack(1980, 1, 1, 0, 0, 0);
    // tm_sec can be 60 on a leap second; capped at 59 it packs as 29.
    return pack(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                lt.tm_sec > 59 ? 59 : lt.tm_sec);
}

int32_t fileDate(const char *nativePath)
{
    struct stat st;
    if (::stat(nativePath, &st) != 0 || S_ISDIR(st.st_mode))
        return Missing;
    return fromTime(st.st_mtim.tv_sec);
}

int32_t fileDate(const QString &path)
{
    return fileDate(AnsiText::pathToBytes(path).c_str());
}

} // namespace DosDate
