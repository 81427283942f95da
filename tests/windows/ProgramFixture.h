// A fresh application with its nine windows for every test that needs one
// (a test that ran the program to its end leaves none behind).
#pragma once

#include "WindowTestSupport.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "crystal/ui/Unit7.h"
#include "crystal/ui/Unit9.h"
#include "intro/Unit2.h"
#include "intro/Unit4.h"
#include "intro/Unit6.h"
#include "intro/Unit8.h"
#include "walk/ui/Unit3.h"
#include "walk/ui/Unit5.h"

#include <gtest/gtest.h>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Runs the program's event loop with the steps; returns its exit code.
    int RunProgram(std::vector<testing_support::Step> steps);
    // Shows the main menu without the program loop, for step scripts.
    void ShowMainMenu();
    void TearDown() override;
};

// The introduction screen and simulation window each main-menu button leads to.
struct ModelRoad {
    const char* name;
    std::function<zorbelin::toolkit::TBitBtn*()> menuButton;
    std::function<zorbelin::intro::TIntroForm*()> intro;
    std::function<zorbelin::frame::TSimulationForm*()> simulation;
};
const std::vector<ModelRoad>& ModelRoads();

// Makes a fresh application with its nine windows, as the program's start
// does, ending the one made before.
void StartApplication();

// Destroys the application made by the fixture, before the process ends.
void EndApplication();

// RandSeed as the process started, before any test drew from it.
std::uint32_t GeneratorStateAtStart();
