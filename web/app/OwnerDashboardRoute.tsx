// "/admin" with the gaming area's lounge panel in its slot: the settings area may not import the gaming area.
import OwnerDashboardPage from '@features/settings/dashboard/OwnerDashboardPage'
import { LoungePanel } from '@features/gaming/LoungePanel'

export default function OwnerDashboardRoute() {
  return <OwnerDashboardPage loungePanel={<LoungePanel />} />
}
