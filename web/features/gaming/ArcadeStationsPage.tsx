// Route module of "/admin/arcade/stations".
import { arcadeLounge } from './lounges'
import { TablesPage } from './TablesPage'

export default function ArcadeStationsPage() {
  return <TablesPage lounge={arcadeLounge} />
}
