#pragma once
// The contact rules the car and the motorbike share while the player drives them: wanted-level offences
// and sounds, and the player's wall marker with the vehicle's count of wall contacts (never below 0).
namespace eng {
struct Contact;
}

namespace city {

class AIsystem_script;

namespace vehicle_contacts {

/// A contact began: offences against cars by squared relative speed (20 < m < 100 scratches, above 100
/// crashes), walls show the marker and count, buildings and items sound; a police driver is silent.
void Begin(const eng::Contact& c, const AIsystem_script* driver, int& occlusionCount);
/// Still touching a wall: the marker stands at the first point, its right axis along the normal, yaw only.
void Persist(const eng::Contact& c);
/// A wall contact ended: the marker goes when the count reaches 0.
void End(const eng::Contact& c, int& occlusionCount);
/// The count starts over (the marker hidden if this vehicle showed it).
void Reset(int& occlusionCount);
/// The other side is on one of the names' layers (its body's node).
bool OtherBodyOn(const eng::Contact& c, const char* layer);

}  // namespace vehicle_contacts
}  // namespace city
