// "Mark as Delivered": the payment collected and the proof photo of one order.
import { useEffect, useState } from 'react'
import { CheckCircle } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { cn } from '@ui/utils'
import { uploadReference } from '../vendor/request'
import { markDelivered, selectRider } from './riderSlice'

function PhotoField({ label, area, value, onChange, required }: { label: string; area: string; value: string; onChange: (v: string) => void; required?: boolean }) {
  const [uploading, setUploading] = useState(false)
  const pick = async (file: File | undefined) => {
    if (!file) return
    setUploading(true)
    const ref = await uploadReference(file, 'url')
    setUploading(false)
    if (ref) onChange(ref)
    else {
      onChange('')
      toast.error('Image upload failed')
    }
  }
  return (
    <div className="space-y-1">
      <p className="text-sm font-medium">
        {label}
        {required ? <span className="text-red-600">*</span> : <span className="text-muted-foreground">(optional)</span>}
      </p>
      {value ? (
        <div className="flex items-center gap-3">
          <img src={value} alt={label.trim()} className="h-20 rounded border border-border" />
          <Button type="button" variant="outline" size="sm" onClick={() => onChange('')}>
            Remove
          </Button>
        </div>
      ) : (
        <label className="flex cursor-pointer items-center justify-center rounded border border-dashed border-border p-4 text-sm text-muted-foreground">
          {uploading ? 'Uploading...' : area}
          <input type="file" accept="image/*" className="sr-only" aria-label={label.trim()} onChange={(e) => pick(e.target.files?.[0])} />
        </label>
      )}
    </div>
  )
}

export function DeliveryDialog({ order, onClose }: { order: WholesaleOrder | null; onClose: () => void }) {
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectRider).actionLoading === order?.id
  const [method, setMethod] = useState<'cod' | 'bank_transfer'>('cod')
  const [note, setNote] = useState('')
  const [proof, setProof] = useState('')
  const [screenshot, setScreenshot] = useState('')
  useEffect(() => {
    setMethod('cod')
    setNote('')
    setProof('')
    setScreenshot('')
  }, [order?.id])

  const confirm = async () => {
    if (!order) return
    if (!proof) {
      toast.error('Please upload a delivery proof photo')
      return
    }
    const r = await dispatch(
      markDelivered({
        orderId: order.id,
        paymentMethod: method,
        ...(note.trim() ? { paymentNote: note.trim() } : {}),
        proofImageUrl: proof,
        ...(screenshot ? { paymentProofUrl: screenshot } : {}),
      }),
    )
    if (markDelivered.fulfilled.match(r)) {
      toast.success('Order marked as delivered')
      onClose()
    } else toast.error(r.payload || 'Failed to mark delivered')
  }

  return (
    <Dialog open={!!order} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <CheckCircle className="size-5 text-green-600" aria-hidden="true" /> Mark as Delivered
          </DialogTitle>
          <DialogDescription>
            Order <strong>{order?.orderNumber}</strong> — {order?.buyerBusiness?.name}
          </DialogDescription>
        </DialogHeader>
        <div className="space-y-4">
          <div className="space-y-1">
            <p className="text-sm font-medium">Payment Method</p>
            <div className="flex gap-2">
              {(
                [
                  ['cod', 'Cash on Delivery'],
                  ['bank_transfer', 'Bank Transfer'],
                ] as const
              ).map(([value, text]) => (
                <Button key={value} type="button" size="sm" variant={method === value ? 'default' : 'outline'} aria-pressed={method === value} onClick={() => setMethod(value)}>
                  {text}
                </Button>
              ))}
            </div>
          </div>
          <label className="block space-y-1 text-sm">
            <span className="font-medium">{method === 'cod' ? 'Amount Collected' : 'Transaction Reference'}</span>
            <Input value={note} placeholder={method === 'cod' ? 'e.g. 5000' : 'e.g. TXN123456'} onChange={(e) => setNote(e.target.value)} />
          </label>
          <PhotoField label=" Delivery Proof Photo " area="Click to upload photo" value={proof} onChange={setProof} required />
          {method === 'bank_transfer' && <PhotoField label=" Payment Screenshot " area="Click to upload" value={screenshot} onChange={setScreenshot} />}
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button className={cn('bg-green-600 hover:bg-green-700')} disabled={!proof || busy} onClick={confirm}>
            {busy ? 'Saving...' : 'Confirm Delivery'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
