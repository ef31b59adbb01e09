#pragma once

struct StartupRecord;

// The start-up record of Brenlo: its window, title, locale and icon.
const StartupRecord& BrenloStartup();
