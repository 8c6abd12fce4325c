// The ticket form's screenshot: uploads the chosen image and puts its link into the draft.
import * as React from 'react'
import { toast } from 'sonner'
import { uploadFile, type UploadResult } from '@core/api'
import type { TicketDraft } from './ticketDraft'

export function useScreenshotUpload(setDraft: (update: (d: TicketDraft) => TicketDraft) => void) {
  const [uploading, setUploading] = React.useState(false)
  const upload = React.useCallback(
    async (file: File) => {
      setUploading(true)
      try {
        const res = await uploadFile('/upload', file)
        const body = (await res.json().catch(() => null)) as { data?: Partial<UploadResult> } | null
        const url = res.ok ? body?.data?.url : undefined
        if (url) setDraft((d) => ({ ...d, imageUrl: url }))
        else toast.error('Image upload failed')
      } catch {
        toast.error('Image upload failed')
      } finally {
        setUploading(false)
      }
    },
    [setDraft],
  )
  return { uploading, upload }
}
