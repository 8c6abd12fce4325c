// The areas' components in the core layouts: the support chat's widgets and the menu's unread count,
// each loaded when first drawn.
import { lazy } from 'react'
import { fillLayoutSlots } from '@core/routing/slots'
import { joinFeatureSlices } from '@app/appStore'

fillLayoutSlots({
  publicWidget: lazy(() => import('@features/support/chat/GuestChatWidget')),
  shellWidget: lazy(async () => (await Promise.all([import('@features/support/chat/SupportChatWidget'), joinFeatureSlices()]))[0]),
  chatSupportBadge: lazy(() => import('@features/support/chat/ChatSupportBadge')),
})
