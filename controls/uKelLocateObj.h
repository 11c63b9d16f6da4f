// Two small property objects of the edit: TKelLocateObj, where an item sits inside
// the edit (a distance from the left or the right edge and from the top), and
// TKelSpaceSize, the edit's text margins.
//
// Decisions:
// - Every setter stores only a different value and then fires OnChange(Self), so an
//   owner repaints once per real change.
// - TKelSpaceSize copies from another TKelSpaceSize through its setters (the edit's
//   Space := X copies the values); anything else gets the toolkit's assignment error.
#pragma once

#include "platform/vcl/Classes.h"

namespace kelskin {

enum TKelAlign { agLeft, agRight };

class TKelLocateObj : public vcl::TPersistent {
public:
    TKelLocateObj() = default;

    int X() const { return FX; }
    void SetX(int Value);
    int Y() const { return FY; }
    void SetY(int Value);
    TKelAlign Align() const { return FAlign; }
    void SetAlign(TKelAlign Value);
    vcl::TNotifyEvent OnChange;

    // From another TKelLocateObj through the setters; anything else: the toolkit's.
    void Assign(vcl::TPersistent* Source) override;

protected:
    void DoChange();

private:
    TKelAlign FAlign = agLeft;
    int FX = 0;
    int FY = 0;
};

class TKelSpaceSize : public vcl::TPersistent {
public:
    TKelSpaceSize() = default;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Right() const { return FRight; }
    void SetRight(int Value);
    int Bottom() const { return FBottom; }
    void SetBottom(int Value);
    vcl::TNotifyEvent OnChange;

    void Assign(vcl::TPersistent* Source) override;

protected:
    void DoChange();

private:
    void SetField(int& Field, int Value);
    int FRight = 0;
    int FBottom = 0;
    int FTop = 0;
    int FLeft = 0;
    bool FActive = true;
};

} // namespace kelskin
