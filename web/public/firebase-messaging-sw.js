// Push service worker: shows a system notification for each push message that arrives while the
// application is in the background. The Firebase scripts and the web configuration are files of this
// application (copied from the installed firebase package when it is built), never loaded from another
// site. Without a Firebase project configured the worker does nothing, and the messaging library's
// registration of it fails quietly.
/* global importScripts, firebase */
importScripts('/firebase/firebase-config.js')

const config = self.firebaseWebConfig
if (config && config.apiKey && config.projectId && config.appId) {
  importScripts('/firebase/firebase-app-compat.js', '/firebase/firebase-messaging-compat.js')
  firebase.initializeApp(config)
  firebase.messaging().onBackgroundMessage((payload) => {
    const notification = (payload && payload.notification) || {}
    const title = notification.title || 'Notification'
    const body = notification.body || ''
    return self.registration.showNotification(title, { body, icon: '/logo.png' })
  })
} else {
  throw new Error('No Firebase project is configured')
}
