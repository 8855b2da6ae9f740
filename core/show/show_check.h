// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a show names, checked before it is played: every pattern must
// read as a Lite Pattern file, its music file (when it has one) as a music
// file, and every song must be a file this user can read. Each problem names
// the JSON path that names the file (a music file's, its pattern's).
#include "show.h"
#include "show_problem.h"

namespace rivelta {

ShowProblems checkShowFiles(const Show &show);

} // namespace rivelta
