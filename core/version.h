// The program's version, written once; captions and the version check compose their texts
// from it.
#pragma once

#define HORALUN_VERSION "5.1.0"
