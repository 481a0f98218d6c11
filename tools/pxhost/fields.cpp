#include <string>

#include "pxhost.h"

namespace pxhost {
namespace {

std::string quoted(const cdy::Text& t) { return "\"" + t.str() + "\""; }

template <typename Array>
std::string listOf(const Array& values) {
  std::string out;
  for (auto v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out;
}

std::string named(int value, const cdy::Text& name) {
  return std::to_string(value) + " (" + name.str() + ")";
}

}  // namespace

FieldList playerFields(const cdy::PlayerRecord& p) {
  using std::to_string;
  auto safeRank = [](int r) { return r >= 1 && r <= 10 ? cdy::rankName(r) : cdy::Text("?"); };
  auto safeWeapon = [](int w) { return w >= 0 && w <= 11 ? cdy::weaponName(w) : cdy::Text("?"); };
  auto safeGear = [](int g) { return g >= 0 && g <= 11 ? cdy::gearName(g) : cdy::Text("?"); };
  return {
      {"playerNumber", to_string(p.playerNumber)},
      {"userName", quoted(p.userName.text())},
      {"alias", quoted(p.alias.text())},
      {"rank", named(p.rank, safeRank(p.rank))},
      {"sex", p.sex == 1 ? "1 (male)" : to_string(p.sex) + " (female)"},
      {"health", to_string(p.health)},
      {"selfEsteem", to_string(p.selfEsteem)},
      {"weapon", named(p.weapon, safeWeapon(p.weapon))},
      {"gear", named(p.gear, safeGear(p.gear))},
      {"pocketMoney", to_string(p.pocketMoney)},
      {"bankedMoney", to_string(p.bankedMoney)},
      {"mostWanted", to_string(p.mostWanted)},
      {"pocketItems", listOf(p.pocketItems)},
      {"experienceHours", to_string(p.experienceHours)},
      {"atmPin", to_string(p.atmPin)},
      {"atmLockedOut", to_string(p.atmLockedOut)},
      {"atmTheftFlag", to_string(p.atmTheftFlag)},
      {"hoursUsed", to_string(p.hoursUsed)},
      {"hoursUsedOther", to_string(p.hoursUsedOther)},
      {"hoursUsedTotal", to_string(p.hoursUsedTotal)},
      {"bonusHours", to_string(p.bonusHours)},
      {"hoursAllowed", to_string(p.hoursAllowed)},
      {"hoursLeft", to_string(p.hoursLeft())},
      {"vacationTime", to_string(p.vacationTime)},
      {"pocketItemValues", listOf(p.pocketItemValues)},
      {"arrests", to_string(p.arrests)},
      {"partnerCount", to_string(p.partnerCount)},
      {"partnerNumber", to_string(p.partnerNumber)},
      {"partnerLink", to_string(p.partnerLink)},
      {"atmTheftCount", to_string(p.atmTheftCount)},
      {"partnerName", quoted(p.partnerName.text())},
      {"crimeSceneAnswer", to_string(p.crimeSceneAnswer)},
      {"nextModule", to_string(p.nextModule)},
      {"weight", to_string(p.weight)},
      {"standing", to_string(p.standing)},
  };
}

FieldList academyFields(const cdy::AcademyRecord& a) {
  using std::to_string;
  return {
      {"visitDate", quoted(a.visitDate.text())},
      {"crimeSceneDone", to_string(a.crimeSceneDone)},
      {"martialArtsDone", to_string(a.martialArtsDone)},
      {"obstacleCourseEntered", to_string(a.obstacleCourseEntered)},
      {"paradeDone", to_string(a.paradeDone)},
      {"testTaken", to_string(a.testTaken)},
      {"evaluationDone", to_string(a.evaluationDone)},
      {"inspectionDone", to_string(a.inspectionDone)},
      {"barricadeDone", to_string(a.barricadeDone)},
      {"mileRunDone", to_string(a.mileRunDone)},
      {"ropeClimbDone", to_string(a.ropeClimbDone)},
      {"crimeScenePassed", to_string(a.crimeScenePassed)},
      {"martialArtsPassed", to_string(a.martialArtsPassed)},
      {"recordHolderToday", to_string(a.recordHolderToday)},
      {"recordInUse", to_string(a.recordInUse)},
      {"testGrade", to_string(a.testGrade)},
      {"barricadeBest", to_string(a.barricadeBest)},
      {"mileRunBest", to_string(a.mileRunBest)},
      {"inspectionResult", to_string(a.inspectionResult)},
      {"ropeClimbBest", to_string(a.ropeClimbBest)},
      {"paradeResult", to_string(a.paradeResult)},
  };
}

std::vector<std::string> changedFields(const FieldList& before, const FieldList& after) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i].second != after[i].second) {
      lines.push_back(after[i].first + ": " + before[i].second + " -> " + after[i].second);
    }
  }
  return lines;
}

}  // namespace pxhost
