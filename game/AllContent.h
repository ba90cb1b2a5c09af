#pragma once
// Every content type of the engine, the framework and the game, registered in one call:
// start-up scans every template of the store, so every type any template names must be
// known before it. Used by the executable, the scenario tests and the benchmarks alike.
namespace Vandrel {

/// Registers all component and settings types (idempotent), and declares the pools and
/// settings assets the game cannot run without (RequiredContent).
void RegisterAllContent();
/// Declares what RequiredContent::Check() looks for.
void DeclareRequiredContent();

}  // namespace Vandrel
