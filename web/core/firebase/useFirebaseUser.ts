// The current Firebase identity as React state: undefined until it is known, then the user or null.
import { useEffect, useState } from 'react'
import { onFirebaseUserChange, type FirebaseIdentity } from '@core/firebase/firebase'

export function useFirebaseUser(): FirebaseIdentity | null | undefined {
  const [user, setUser] = useState<FirebaseIdentity | null | undefined>(undefined)
  useEffect(() => onFirebaseUserChange((next) => setUser(next ? { uid: next.uid, isAnonymous: next.isAnonymous } : null)), [])
  return user
}
