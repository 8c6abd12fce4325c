// The image a product form has chosen: a local preview now, the upload at save time. The preview is
// released when the image is replaced or removed and when the dialog resets.
import { useCallback, useEffect, useRef, useState } from 'react'
import { uploadFile } from '@core/api'
import type { PendingImage } from './ProductForm'

/** The stored key of an uploaded file, or null when the upload failed. */
export async function uploadProductImage(file: File): Promise<string | null> {
  try {
    const response = await uploadFile('/upload', file)
    if (!response.ok) return null
    const body = (await response.json()) as { data?: { key?: unknown } } | null
    return typeof body?.data?.key === 'string' && body.data.key ? body.data.key : null
  } catch {
    return null
  }
}

export type ImageUpload = { state: 'none' } | { state: 'uploaded'; key: string } | { state: 'failed' }

export function useProductImage() {
  const [pending, setPending] = useState<PendingImage | null>(null)
  const current = useRef<PendingImage | null>(null)
  // A save that failed after its upload reuses the key on the next try.
  const uploaded = useRef<{ file: File; key: string } | null>(null)

  const replace = useCallback((next: PendingImage | null) => {
    if (current.current) URL.revokeObjectURL(current.current.preview)
    current.current = next
    setPending(next)
  }, [])

  useEffect(() => () => {
    if (current.current) URL.revokeObjectURL(current.current.preview)
  }, [])

  const pick = useCallback((file: File) => replace({ file, preview: URL.createObjectURL(file) }), [replace])
  const clear = useCallback(() => replace(null), [replace])

  /** Uploads the pending image, if any, once per chosen file. */
  const upload = useCallback(async (): Promise<ImageUpload> => {
    const chosen = current.current
    if (!chosen) return { state: 'none' }
    if (uploaded.current?.file === chosen.file) return { state: 'uploaded', key: uploaded.current.key }
    const key = await uploadProductImage(chosen.file)
    if (key) uploaded.current = { file: chosen.file, key }
    return key ? { state: 'uploaded', key } : { state: 'failed' }
  }, [])

  return { pending, pick, clear, upload }
}
