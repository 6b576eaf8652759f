// The files the command line examines, in the order it prints them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_reader.h"

namespace realsuffix::cli {

// What the walk hands on: a path to examine, or a folder beneath an argument
// that couldn't be listed (failure set).
struct WalkItem {
    std::string path;
    OpenFailure listFailure = OpenFailure::none;
};

using WalkVisitor = std::function<void(WalkItem&&)>;

// Hands `visit` every regular file beneath the folder `root`, depth first,
// each folder's entries in byte order of their names. A path is `root`
// joined to the relative path with the platform's separator. Symbolic links
// (reparse points on Windows) are neither followed nor listed; FIFOs,
// sockets and devices are passed over without a word.
void walkFolder(const std::string& root, const WalkVisitor& visit);

// Hands `visit` the paths the arguments stand for, in turn: with `recursive`
// a folder argument stands for the files beneath it; anything else stands
// for itself.
void walkArguments(std::span<const std::string_view> paths, bool recursive, const WalkVisitor& visit);

// `folder` joined to `name` with the platform's separator (none is added
// when the folder already ends with one).
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace realsuffix::cli
