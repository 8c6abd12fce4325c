// Route module of "/admin/snooker/session-types".
import { snookerLounge } from './lounges'
import { SessionTypesPage } from './SessionTypesPage'

export default function SnookerSessionTypesPage() {
  return <SessionTypesPage lounge={snookerLounge} />
}
