// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's application id, in reverse-DNS form: its name on the session bus, and the name the
// desktop knows it by.
inline constexpr char kApplicationId[] = "io.github.quorvinet.Quorvinet";
