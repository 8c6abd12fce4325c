// "/admin/settings" with the HR area's tab in its "HRMS" slot: the settings area may not import the hr area.
import BusinessSettingsPage from '@features/settings/BusinessSettingsPage'
import { HrSettingsTab } from '@features/hr/settings/HrSettingsTab'

export default function BusinessSettingsRoute() {
  return <BusinessSettingsPage hrmsTab={<HrSettingsTab />} />
}
