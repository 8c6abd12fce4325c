// Route module of "/admin/snooker/tables".
import { snookerLounge } from './lounges'
import { TablesPage } from './TablesPage'

export default function SnookerTablesPage() {
  return <TablesPage lounge={snookerLounge} />
}
