#pragma once
// Finds Lively Wallpaper and has it show a video file as the desktop wallpaper.

#include "core/task.h"
#include "process_runner.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace tideglass::setter {

// How long setting a wallpaper waits for the preliminary run (--showApp).
// When Lively is not running yet, that run starts the Lively application
// itself, which keeps running, and cmd.exe waits for what it started; after
// this long the run is left running and the wallpaper is set all the same.
inline constexpr std::chrono::seconds preliminaryRunWait{15};

// Where lively.exe usually lives, in the order tried, from the values of
// LOCALAPPDATA, ProgramFiles and ProgramFiles(x86); empty values take no part.
QStringList livelyExeCandidates(const QString& localAppData, const QString& programFiles,
                                const QString& programFilesX86);

// lively.exe: the first candidate that exists, else what "where" finds.
Task<std::optional<QString>> findLivelyExePath(std::shared_ptr<ProcessRunner> runner);
// livelycu.exe: what "where" finds.
Task<std::optional<QString>> findLivelyCommandUtilityPath(std::shared_ptr<ProcessRunner> runner);

// Runs Lively's "setwp --file FILE", once more through a second interpreter
// when that fails. Throws AppException with the not-found message or with the
// report of both runs; a run that cannot be started fails with its own error.
Task<void> setAsWallpaperWithLively(std::shared_ptr<ProcessRunner> runner, QString file);

} // namespace tideglass::setter
