#pragma once

#include "files/ProgressSink.h"

#include <functional>
#include <vector>

// Records the positions a loop shows; presses cancel once it has shown cancelAt of them,
// and runs onShow at each, as the user interface would handle input there.
class FakeProgress : public ProgressSink {
public:
    int cancelAt = -1;
    std::function<void()> onShow;
    std::vector<int> positions;

    void show(int position) override
    {
        positions.push_back(position);
        if (onShow)
            onShow();
    }
    bool cancelled() const override { return cancelAt >= 0 && int(positions.size()) >= cancelAt; }
};
