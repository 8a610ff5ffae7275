// The figures of the landing form: the hero (departure and landing) and the
// visitors with the companion's shot.
#pragma once
#include <cstdint>

// The hero.
void LoadHeroSprites(std::int32_t variant);
void DepartWalkStep();     // advances DepartFrame, DepartTicks and DepartHeroX
void DrawDepartHero();     // the walking hero, cut off at the door
void DrawLandingHero();    // the peeping hero or the companion; closes the door
void GlanceStep();         // the hero's eyes, pixel by pixel
int DepartHeroWidth(std::int32_t heroX);  // columns of the work image that reach the screen

// The visitors.
void LoadMonsterSprites(std::int32_t kind);
void MonsterStep();
void DrawMonsterFrame();
void ShotBeam();
void EraseShot();
void MonsterVoice();
