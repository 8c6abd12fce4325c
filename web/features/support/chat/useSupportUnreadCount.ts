// The sidebar's "Chat Support" counter: owner and visitor conversations not yet read by support.
import { useEffect, useState } from 'react'
import { documents } from '@core/firebase/firebase'
import { countsSupportUnread, guestConversations, supportConversations } from './chatModel'
import { useFirebaseUser } from '@core/firebase/useFirebaseUser'

const unread = { where: [{ field: 'isReadBySupport', op: '==' as const, value: false }] }

export function useSupportUnreadCount(user: { role?: string; permissionCodes?: string[] } | null | undefined): number {
  const firebaseUser = useFirebaseUser()
  const [owners, setOwners] = useState(0)
  const [visitors, setVisitors] = useState(0)
  const counts = countsSupportUnread(user) && !!firebaseUser
  const key = `${user?.role ?? ''}|${(user?.permissionCodes ?? []).join(',')}|${firebaseUser?.uid ?? ''}`

  useEffect(() => {
    setOwners(0)
    setVisitors(0)
    if (!counts) return
    const stopOwners = documents.onQuery(supportConversations, unread, (docs) => setOwners(docs.length), () => {})
    const stopVisitors = documents.onQuery(guestConversations, unread, (docs) => setVisitors(docs.length), () => {})
    return () => {
      stopOwners()
      stopVisitors()
    }
  }, [counts, key])

  return counts ? owners + visitors : 0
}
