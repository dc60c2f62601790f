#pragma once
// Finds Lively Wallpaper and has it show a video file as the desktop wallpaper.

#include "core/task.h"
#include "process_runner.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tideglass::setter {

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
