// Keeps the Firebase identity in step with the session user and turns foreground push messages into a
// toast, an entry at the top of the notification list and, for "permission_update", a profile refresh.
// Mounted by the business shell while a user is signed in.
import { useEffect } from 'react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useAuth } from '@core/auth/useAuth'
import { refreshProfile } from '@core/auth/authThunks'
import {
  fcmVapidKey,
  firebaseMode,
  firebaseSignIn,
  onFirebaseUserChange,
  onForegroundMessage,
  type PushMessage,
} from '@core/firebase/firebase'
import { useAppDispatch } from '@core/store'
import { prependNotification, type NotificationRecord } from '@core/notifications/notificationsSlice'

/** The list entry of a foreground message, received at `now`. */
export function notificationFromPush(message: PushMessage, now: Date): NotificationRecord {
  return {
    // The server's id when the message carries one, so that marking it read reaches the server.
    id: message.data?.notificationId || `fcm-${now.getTime()}`,
    title: message.notification?.title || 'Notification',
    message: message.notification?.body || '',
    notificationType: message.data?.type || 'general',
    isRead: false,
    insertedDate: now.toISOString(),
  }
}

/** Foreground messages are received with a web-push key, or from the local server's stream. */
function foregroundMessagesAvailable(): boolean {
  return fcmVapidKey !== '' || firebaseMode() === 'local'
}

/** A system notification while the window is out of sight, when the user allowed them. */
function showSystemNotification(title: string, body: string): void {
  try {
    if (typeof document === 'undefined' || document.visibilityState !== 'hidden') return
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return
    new Notification(title, { body, icon: '/logo.png' })
  } catch {
    // some browsers allow notifications only from a service worker
  }
}

async function fetchFirebaseToken(): Promise<string | null> {
  const response = await apiFetch('/user/firebase-token')
  if (!response.ok) return null
  const body = (await response.json()) as { data?: { firebaseToken?: unknown } } | null
  const token = body?.data?.firebaseToken
  return typeof token === 'string' && token !== '' ? token : null
}

export function usePushRegistration(): void {
  const dispatch = useAppDispatch()
  const { user } = useAuth()
  const userId = user?.id === undefined || user?.id === null ? null : String(user.id)

  // Firebase identity: whenever it is not the session user, exchange a custom token for it.
  useEffect(() => {
    if (userId === null) return
    let active = true
    let exchanging = false
    const stop = onFirebaseUserChange((firebaseUser) => {
      if (!active || exchanging || firebaseUser?.uid === userId) return
      exchanging = true
      fetchFirebaseToken()
        .then((token) => (active && token ? firebaseSignIn(token) : null))
        .catch(() => null)
        .finally(() => {
          exchanging = false
        })
    })
    return () => {
      active = false
      stop()
    }
  }, [userId])

  // Foreground messages.
  useEffect(() => {
    if (userId === null || !foregroundMessagesAvailable()) return
    return onForegroundMessage((message) => {
      const record = notificationFromPush(message, new Date())
      toast(record.title, record.message ? { description: record.message } : undefined)
      dispatch(prependNotification(record))
      if (record.notificationType === 'permission_update') void dispatch(refreshProfile())
      showSystemNotification(record.title, record.message)
    })
  }, [dispatch, userId])
}
