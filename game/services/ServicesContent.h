#pragma once
// Registers the services' settings asset (MonetizationSettings) and components
// (advertising, revive, haptics, analytics managers) with the content registries. Called
// once by the app at start-up, with the other registrations and before the framework
// loads the settings assets.
namespace Vandrel {

void RegisterServicesContent();

}  // namespace Vandrel
