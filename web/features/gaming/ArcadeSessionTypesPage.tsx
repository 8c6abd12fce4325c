// Route module of "/admin/arcade/session-types".
import { arcadeLounge } from './lounges'
import { SessionTypesPage } from './SessionTypesPage'

export default function ArcadeSessionTypesPage() {
  return <SessionTypesPage lounge={arcadeLounge} />
}
