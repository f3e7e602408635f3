#pragma once
// The module is built with hidden visibility; what the host calls is marked ZOZIRI_API.

#define ZOZIRI_API __attribute__((visibility("default")))
