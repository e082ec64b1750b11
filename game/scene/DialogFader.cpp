/*
 * Each Step moves alpha and dim by 5 toward the target. A fade-in ends at alpha 255 with no
 * signal, and a fade-out ends at alpha 0 with the single true.
 */
#include "game/scene/DialogFader.h"

#include <algorithm>

void DialogFader::StartIn(int32_t dimMax)
{
    direction = -1;
    alpha = 0;
    dim = 0;
    dimLimit = dimMax;
}

void DialogFader::StartOut(int32_t dimMax)
{
    direction = 1;
    alpha = 255;
    dim = dimMax;
    dimLimit = dimMax;
}

bool DialogFader::Step()
{
    if (direction < 0) {
        dim = std::min(dim + StepSize, dimLimit);
        alpha += StepSize;
        if (alpha >= 255) {
            alpha = 255;
            direction = 0;
        }
        return false;
    }
    if (direction > 0) {
        dim = std::max(dim - StepSize, 0);
        alpha -= StepSize;
        if (alpha <= 0) {
            alpha = 0;
            direction = 0;
            return true;
        }
    }
    return false;
}
