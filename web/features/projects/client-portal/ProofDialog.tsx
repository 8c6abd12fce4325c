// The payment proof dialog: an image of at most 5 MB is uploaded, then handed in for the invoice.
import * as React from 'react'
import { toast } from 'sonner'
import { UploadIcon } from 'lucide-react'
import { uploadFile } from '@core/api'
import { useAppDispatch } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { submitProof } from './clientSlice'
import { proofFileProblem } from './portalRules'

async function uploadedUrl(file: File): Promise<string | null> {
  try {
    const res = await uploadFile('/upload', file)
    if (!res.ok) return null
    const body = (await res.json().catch(() => null)) as { data?: { url?: unknown } } | null
    return typeof body?.data?.url === 'string' && body.data.url ? body.data.url : null
  } catch {
    return null
  }
}

export function ProofDialog({ invoiceId, onClose }: { invoiceId: string | null; onClose: () => void }) {
  const dispatch = useAppDispatch()
  const [uploading, setUploading] = React.useState(false)
  const input = React.useRef<HTMLInputElement>(null)

  const send = async (file: File) => {
    const problem = proofFileProblem(file)
    if (problem) {
      toast.error(problem)
      return
    }
    if (!invoiceId) return
    setUploading(true)
    try {
      const url = await uploadedUrl(file)
      if (!url) {
        toast.error('Failed to upload image. Please try again.')
        return
      }
      const result = await dispatch(submitProof({ invoiceId, proofUrl: url }))
      if (submitProof.fulfilled.match(result)) {
        toast.success('Payment proof submitted! The admin will review and confirm.')
        onClose()
      } else {
        toast.error(result.payload || 'Failed to submit proof')
      }
    } finally {
      setUploading(false)
    }
  }

  return (
    <Dialog open={invoiceId !== null} onOpenChange={(open) => !open && !uploading && onClose()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Submit Payment Proof</DialogTitle>
          <DialogDescription>
            Upload a screenshot or photo of your payment receipt. The admin will review it and confirm your payment.
          </DialogDescription>
        </DialogHeader>
        <label className="flex cursor-pointer flex-col items-center gap-2 rounded-lg border-2 border-dashed p-8 text-center hover:bg-muted/50">
          <UploadIcon className="size-6 text-muted-foreground" />
          <span className="font-medium">{uploading ? 'Uploading...' : 'Click to select image'}</span>
          <span className="text-xs text-muted-foreground">PNG, JPG, WEBP · max 5 MB</span>
          <input
            ref={input}
            type="file"
            accept="image/*"
            className="sr-only"
            aria-label="Payment proof image"
            disabled={uploading}
            onChange={(e) => {
              const file = e.target.files?.[0]
              if (file) void send(file).finally(() => {
                if (input.current) input.current.value = ''
              })
            }}
          />
        </label>
        <DialogFooter>
          <Button variant="outline" onClick={onClose} disabled={uploading}>
            Cancel
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
